# Writes the table of where each Lua global is registered and where each
# property function's rows are declared, read from the engine's own
# <Class>Lua.cpp files, for tools/luaapi to name the file of every family.
#
#   cmake -DROOT=<source dir> -DOUT=<file.inc> -DFILES=<a;b;...> -P ScanSources.cmake
#
# A registration is a hook-table entry {"Name", &Hook, ...} or lua_register(L, "Name", ...);
# a row table is a luabind::Family declared with its function's name.
set(table "// Written by tools/luaapi/ScanSources.cmake at build time; do not edit.\n")
list(SORT FILES)
foreach(path IN LISTS FILES)
  file(READ "${path}" text)
  file(RELATIVE_PATH relative "${ROOT}" "${path}")
  string(REGEX MATCHALL "{[ \t]*\"[A-Za-z0-9_]+\"[ \t]*,[ \t]*&?[A-Za-z_][A-Za-z0-9_:]*[ \t]*[,}]" entries "${text}")
  string(REGEX MATCHALL "lua_register[ \t]*\\([ \t]*[A-Za-z0-9_]+[ \t]*,[ \t]*\"[A-Za-z0-9_]+\"" calls "${text}")
  foreach(entry IN LISTS entries calls)
    string(REGEX REPLACE "^[^\"]*\"([A-Za-z0-9_]+)\".*$" "\\1" name "${entry}")
    string(APPEND table "{\"${name}\", \"${relative}\", false},\n")
  endforeach()
  string(REGEX MATCHALL "Family<[^>]*>[ \t\n]+[A-Za-z0-9_]+[ \t]*\\([ \t\n]*\"[A-Za-z0-9_]+\"" families "${text}")
  foreach(family IN LISTS families)
    string(REGEX REPLACE "^[^\"]*\"([A-Za-z0-9_]+)\".*$" "\\1" name "${family}")
    string(APPEND table "{\"${name}\", \"${relative}\", true},\n")
  endforeach()
endforeach()
# Rewritten only when it changes, so luaapi is rebuilt only then.
if(EXISTS "${OUT}")
  file(READ "${OUT}" old)
endif()
if(NOT old STREQUAL table)
  file(WRITE "${OUT}" "${table}")
endif()
