# Every outside library comes from Debian packages that scripts/setup installs; each is found
# once here, as a target the whole tree can link.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(nlohmann_json 3.10 REQUIRED)
find_package(OpenSSL REQUIRED)

function(vx_pkg name)
  pkg_check_modules(${name} REQUIRED IMPORTED_TARGET GLOBAL ${ARGN})
endfunction()

vx_pkg(FFI libffi)
vx_pkg(PLIST libplist-2.0)
vx_pkg(DUKTAPE duktape)
vx_pkg(CAIRO cairo)
vx_pkg(PANGOCAIRO pangocairo)
vx_pkg(FONTCONFIG fontconfig)
vx_pkg(SOUP libsoup-3.0)
vx_pkg(CURL libcurl)
vx_pkg(FFMPEG libavformat libavcodec libavutil libswscale libswresample)
vx_pkg(LIBZIP libzip zlib)
vx_pkg(JPEG libjpeg)
vx_pkg(TURBOJPEG libturbojpeg)
vx_pkg(PNG libpng)
vx_pkg(EXIF libexif)
vx_pkg(SQLITE sqlite3)
vx_pkg(WEBKIT webkit2gtk-4.1 gtk+-3.0)
vx_pkg(AMRNB opencore-amrnb)

# GLib's module loader asks every program that links it to export all its symbols, which we
# never load modules against; the export table only slows each start.
get_target_property(vx_soup_link PkgConfig::SOUP INTERFACE_LINK_OPTIONS)
if(vx_soup_link)
  list(REMOVE_ITEM vx_soup_link "-Wl,--export-dynamic")
  set_target_properties(PkgConfig::SOUP PROPERTIES INTERFACE_LINK_OPTIONS "${vx_soup_link}")
endif()

if(VX_BUILD_TESTS)
  find_package(GTest REQUIRED)
  vx_pkg(HTTPLIB cpp-httplib)
endif()
if(VX_BUILD_BENCH)
  find_package(benchmark REQUIRED)
endif()
