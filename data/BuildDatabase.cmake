# Creates one database file from its SQL script (cmake -P). Variables:
#   SQLITE3  the sqlite3 program      SCRIPT  the SQL script
#   OUTPUT   the database file
# The file is built under a temporary name, must pass PRAGMA integrity_check, gets mode 0600 and only
# then replaces the previous file, so a failed build never leaves a half-made database behind.

set(temp "${OUTPUT}.building")
file(REMOVE "${temp}")
execute_process(COMMAND "${SQLITE3}" -bail "${temp}"
                INPUT_FILE "${SCRIPT}"
                RESULT_VARIABLE status
                ERROR_VARIABLE errors)
if(NOT status EQUAL 0 OR NOT errors STREQUAL "")
  file(REMOVE "${temp}")
  message(FATAL_ERROR "${SCRIPT}: ${errors}")
endif()

execute_process(COMMAND "${SQLITE3}" "${temp}" "PRAGMA integrity_check;"
                OUTPUT_VARIABLE check OUTPUT_STRIP_TRAILING_WHITESPACE
                RESULT_VARIABLE status)
if(NOT status EQUAL 0 OR NOT check STREQUAL "ok")
  file(REMOVE "${temp}")
  message(FATAL_ERROR "${OUTPUT}: integrity check failed: ${check}")
endif()

file(CHMOD "${temp}" PERMISSIONS OWNER_READ OWNER_WRITE)
file(RENAME "${temp}" "${OUTPUT}")

