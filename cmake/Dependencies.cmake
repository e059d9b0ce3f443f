# The libraries that the game uses. scripts/packages.txt names the Debian package of each.

find_package(CLI11 REQUIRED)
find_package(fmt REQUIRED)
find_package(nlohmann_json REQUIRED)
find_package(PkgConfig REQUIRED)
find_package(pugixml REQUIRED)
find_package(Python3 REQUIRED COMPONENTS Interpreter)
find_package(Threads REQUIRED)

pkg_check_modules(Drawing REQUIRED IMPORTED_TARGET librsvg-2.0 cairo pixman-1 pangocairo pangoft2 fontconfig gdk-pixbuf-2.0 glib-2.0)
pkg_check_modules(Pictures REQUIRED IMPORTED_TARGET libpng libjpeg)
pkg_check_modules(Curl REQUIRED IMPORTED_TARGET libcurl)
pkg_check_modules(FFmpeg REQUIRED IMPORTED_TARGET libavformat libavcodec libavutil libswscale libswresample)
pkg_check_modules(Mp3 REQUIRED IMPORTED_TARGET libmpg123)
pkg_check_modules(Sdl REQUIRED IMPORTED_TARGET sdl2)
pkg_check_modules(Zip REQUIRED IMPORTED_TARGET libzip)
