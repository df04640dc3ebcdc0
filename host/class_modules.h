#pragma once

// The modules whose classes other code reaches by name (cmake/LoadableModules.cmake): the media
// module (vexa-media.so, every library that links FFmpeg), the network module (vexa-net.so,
// libcurl), the drawing module (vexa-draw.so, cairo, pango, fontconfig and FreeType) and the
// zip module (vexa-zip.so, libarchive and libzip) and the geodesy module (vexa-geo.so,
// GeographicLib). An app
// that names none of a module's classes never loads it; the first lookup of one by name loads
// the module, whose entry registers its classes. A module's class names are listed beside it
// (NAME.classes).

namespace host {

struct ClassModule {
    char const* name;
    // void entry(): registers the module's classes.
    char const* entry;
};

inline constexpr ClassModule kMediaModule { "vexa-media", "vexaRegisterMediaModuleClasses" };
inline constexpr ClassModule kNetModule { "vexa-net", "vexaRegisterNetModuleClasses" };
inline constexpr ClassModule kDrawModule { "vexa-draw", "vexaRegisterDrawModuleClasses" };
inline constexpr ClassModule kZipModule { "vexa-zip", "vexaRegisterZipModuleClasses" };
inline constexpr ClassModule kGeoModule { "vexa-geo", "vexaRegisterGeoModuleClasses" };

// Installs the class provider that loads them. Once per process.
void installClassModules();

}
