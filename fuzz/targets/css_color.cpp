// CSS colour texts: nothing or components in 0..1; case and surrounding white space change
// nothing.
#include "fuzz/fuzz_target.h"
#include "runtime/arguments/css_color.h"

#include <cctype>
#include <string>

VX_FUZZ_TARGET(css_color)
{
    auto text = fuzz::textOf(input);
    auto colour = runtime::parseCssColor(text);
    // Upper-casing goes through unsigned char so std::toupper stays defined for bytes above 0x7f;
    // "Transparent" becomes "TRANSPARENT" and must give the same result, failure included.
    std::string upper(text);
    for (auto& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    VX_FUZZ_CHECK(runtime::parseCssColor(upper) == colour);
    // Spaces, a tab and a newline around the text must likewise change nothing.
    VX_FUZZ_CHECK(runtime::parseCssColor(" \t" + std::string(text) + "\n ") == colour);
    if (!colour)
        return;
    // Components are checked only after a parse succeeds; "rgb(300,-1,12)" must end within 0..1 or
    // not parse.
    for (double component : { colour->red, colour->green, colour->blue, colour->alpha })
        VX_FUZZ_CHECK(component >= 0 && component <= 1);
}

VX_FUZZ_SEEDS(css_color)
{
    return { fuzz::bytesOf("#0f08"), fuzz::bytesOf("#FF8000"), fuzz::bytesOf("rgba(255, 50%, 0, 0.5)"),
        fuzz::bytesOf("rgb(300,-1,12)"), fuzz::bytesOf("Transparent"), fuzz::bytesOf("rgba(1e400,0,0,nan)") };
}
