// The services demo: prints what the phone's services tell the page, then leaves the host
// with status 0.
console.log('Services demo');
vexa.host.exit(0);
