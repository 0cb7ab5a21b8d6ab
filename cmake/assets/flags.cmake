# One flag a country of the country table, copied from Debian's iso-flags-svg into
# <assets>/Flags/<code>.svg (code in lower case), plus the generic flag as the placeholder.
# The sprite catalogue names each flag after its country; the file keeps the code.
set(SPIN_FLAG_SOURCE_DIR /usr/share/iso-flags-svg/country-4x3 CACHE PATH "iso-flags-svg flags, 4:3")
set(SPIN_COUNTRY_TABLE ${CMAKE_SOURCE_DIR}/assets/CountryCodes/cc.txt)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${SPIN_COUNTRY_TABLE})

file(STRINGS ${SPIN_COUNTRY_TABLE} spin_country_lines ENCODING UTF-8)
set(spin_flag_codes _generic)
foreach(line IN LISTS spin_country_lines)
  if(line MATCHES "^([A-Z][A-Z])=")
    string(TOLOWER ${CMAKE_MATCH_1} code)
    list(APPEND spin_flag_codes ${code})
  endif()
endforeach()

foreach(code IN LISTS spin_flag_codes)
  set(src ${SPIN_FLAG_SOURCE_DIR}/${code}.svg)
  set(dst ${SPIN_ASSET_DIR}/Flags/${code}.svg)
  if(NOT EXISTS ${src})
    message(WARNING "no flag ${src} for country ${code}; the placeholder flag stands in")
    continue()
  endif()
  add_custom_command(OUTPUT ${dst} COMMAND ${CMAKE_COMMAND} -E copy_if_different ${src} ${dst}
    DEPENDS ${src} VERBATIM)
  list(APPEND SPIN_ASSET_OUTPUTS ${dst})
endforeach()
