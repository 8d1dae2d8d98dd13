# Collects the .cpp and .h files of the given folders (recursively), so that new files need no list edit.
function(tumblers_collect out)
  set(files)
  foreach(dir IN LISTS ARGN)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS "${dir}/*.cpp" "${dir}/*.h")
    list(APPEND files ${found})
  endforeach()
  set(${out} ${files} PARENT_SCOPE)
endfunction()

# Precompiled headers shared by the libraries, the app and the tests: the few Qt headers nearly every
# file includes. Whole-module headers would make a precompiled file of hundreds of megabytes that
# ccache hashes again for every compile.
set(TUMBLERS_PCH
  <QObject>
  <QString>
  <QStringList>
  <QVariant>
  <QHash>
  <QList>
  <QDateTime>
  <QCoro/QCoroTask>
  <functional>
  <memory>
  <optional>
  <variant>
  <vector>)
