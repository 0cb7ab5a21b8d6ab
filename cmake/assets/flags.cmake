# One flag a country of the country table, in <assets>/Flags/<code>.svg (code in lower case),
# plus the placeholder flag (_generic.svg) and the flag package's licence. The flags come from
# the npm package pinned in tools/art/flags (version and checksum in its lock file), installed
# once into the build folder when the lock file changes; building needs no network after
# that. tools/art/make_flags.py corrects the package's faulty colours and frames every flag.
find_package(Python3 COMPONENTS Interpreter REQUIRED)
set(SPIN_FLAG_TOOL_DIR ${CMAKE_SOURCE_DIR}/tools/art/flags)
set(SPIN_FLAG_PACKAGE_DIR ${CMAKE_BINARY_DIR}/flag-package)
set(SPIN_COUNTRY_TABLE ${CMAKE_SOURCE_DIR}/assets/CountryCodes/cc.txt)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
  ${SPIN_COUNTRY_TABLE} ${SPIN_FLAG_TOOL_DIR}/package.json ${SPIN_FLAG_TOOL_DIR}/package-lock.json)

set(spin_flag_stamp ${SPIN_FLAG_PACKAGE_DIR}/installed.stamp)
set(spin_flag_package ${SPIN_FLAG_PACKAGE_DIR}/node_modules/flag-icons)
if(NOT EXISTS ${spin_flag_stamp} OR NOT EXISTS ${spin_flag_package}/package.json
   OR ${SPIN_FLAG_TOOL_DIR}/package-lock.json IS_NEWER_THAN ${spin_flag_stamp}
   OR ${SPIN_FLAG_TOOL_DIR}/package.json IS_NEWER_THAN ${spin_flag_stamp})
  find_program(SPIN_NPM npm)
  if(NOT SPIN_NPM)
    message(FATAL_ERROR "npm is needed once to install the flag package; scripts/deps.sh installs it")
  endif()
  file(COPY ${SPIN_FLAG_TOOL_DIR}/package.json ${SPIN_FLAG_TOOL_DIR}/package-lock.json
    DESTINATION ${SPIN_FLAG_PACKAGE_DIR})
  # ci installs exactly the lock file's versions and checks their checksums; the package is
  # data only, so no install script of it runs.
  execute_process(COMMAND ${SPIN_NPM} ci --ignore-scripts --no-audit --no-fund --prefer-offline
    WORKING_DIRECTORY ${SPIN_FLAG_PACKAGE_DIR} RESULT_VARIABLE spin_npm_result
    OUTPUT_VARIABLE spin_npm_output ERROR_VARIABLE spin_npm_output)
  if(NOT spin_npm_result EQUAL 0)
    message(FATAL_ERROR "installing the flag package failed (${spin_npm_result}):\n${spin_npm_output}")
  endif()
  file(TOUCH ${spin_flag_stamp})
endif()

file(STRINGS ${SPIN_COUNTRY_TABLE} spin_country_lines ENCODING UTF-8)
set(spin_flag_files ${SPIN_ASSET_DIR}/Flags/_generic.svg ${SPIN_ASSET_DIR}/Flags/LICENSE)
foreach(line IN LISTS spin_country_lines)
  if(line MATCHES "^([A-Z][A-Z])=")
    string(TOLOWER ${CMAKE_MATCH_1} code)
    list(APPEND spin_flag_files ${SPIN_ASSET_DIR}/Flags/${code}.svg)
  endif()
endforeach()
list(REMOVE_DUPLICATES spin_flag_files)

add_custom_command(OUTPUT ${spin_flag_files}
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tools/art/make_flags.py
    --table ${SPIN_COUNTRY_TABLE} --package ${spin_flag_package}
    --placeholder ${SPIN_FLAG_TOOL_DIR}/Placeholder.svg --out ${SPIN_ASSET_DIR}/Flags
  DEPENDS ${CMAKE_SOURCE_DIR}/tools/art/make_flags.py ${SPIN_COUNTRY_TABLE}
    ${SPIN_FLAG_TOOL_DIR}/Placeholder.svg ${spin_flag_stamp}
  COMMENT "Framing the country flags"
  VERBATIM)
list(APPEND SPIN_ASSET_OUTPUTS ${spin_flag_files})
