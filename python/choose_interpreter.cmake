# Chooses the Python 3 to build the module for: Python3_EXECUTABLE when given,
# else the first of the python3 on the PATH and the system's /usr/bin/python3
# that has pybind11 (Debian: python3-pybind11) and Python's headers
# (python3-dev). Sets VELDARIN_PYTHON_EXECUTABLE and VELDARIN_PYBIND11_DIR
# when one does, and VELDARIN_PYTHON_FOUND.
set(VELDARIN_PYTHON_FOUND OFF)
if(Python3_EXECUTABLE)
  set(candidates ${Python3_EXECUTABLE})
else()
  find_program(path_python NAMES python3 NO_CACHE)
  set(candidates ${path_python} /usr/bin/python3)
endif()
foreach(candidate IN LISTS candidates)
  if(NOT EXISTS "${candidate}")
    continue()
  endif()
  execute_process(COMMAND ${candidate} -c
"import os, sysconfig, pybind11
assert os.path.exists(os.path.join(sysconfig.get_paths()['include'], 'Python.h'))
print(pybind11.get_cmake_dir())"
    OUTPUT_VARIABLE pybind11_dir RESULT_VARIABLE status
    OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  if(status EQUAL 0)
    set(VELDARIN_PYTHON_EXECUTABLE ${candidate})
    set(VELDARIN_PYBIND11_DIR ${pybind11_dir})
    set(VELDARIN_PYTHON_FOUND ON)
    break()
  endif()
endforeach()
