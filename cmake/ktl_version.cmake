# The program's version has one home, the Windows version resource: KTL_VERSION_TEXT there
# ("1.1.0+3") is what every program prints and what the Windows setup and the Debian package are
# labelled with. Sets KTL_VERSION_TEXT for the build.
set(ktl_version_rc ${PROJECT_SOURCE_DIR}/host/windows/resources/MorvelKTL.rc)
file(STRINGS ${ktl_version_rc} ktl_version_line
     REGEX "^#define KTL_VERSION_TEXT \"[0-9A-Za-z.+~-]+\"[ \t]*$")
list(LENGTH ktl_version_line ktl_version_lines)
if(NOT ktl_version_lines EQUAL 1)
    message(FATAL_ERROR "${ktl_version_rc} must define KTL_VERSION_TEXT exactly once")
endif()
string(REGEX REPLACE "^#define KTL_VERSION_TEXT \"([^\"]+)\".*$" "\\1" KTL_VERSION_TEXT
       "${ktl_version_line}")
set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
             ${ktl_version_rc})
