# Collects the .cpp and .h files of the given folders (recursively), so that new files need no list edit.
function(tumblers_collect out)
  set(files)
  foreach(dir IN LISTS ARGN)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS "${dir}/*.cpp" "${dir}/*.h")
    list(APPEND files ${found})
  endforeach()
  set(${out} ${files} PARENT_SCOPE)
endfunction()

# Precompiled Qt headers shared by the libraries, the app and the tests.
set(TUMBLERS_PCH
  <QtCore/QtCore>
  <QtGui/QtGui>
  <QtWidgets/QtWidgets>
  <QCoro/QCoroTask>
  <functional>
  <memory>
  <optional>
  <variant>
  <vector>)
