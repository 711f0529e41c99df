# The twolc reader and rule compiler. OpenFst (Debian: libfst-dev) does the
# automaton operations: determinization, minimization, intersection.
file(GLOB VELDARIN_TWOLC_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/twolc_*.cpp)
add_library(veldarin_twolc ${VELDARIN_TWOLC_SOURCES})
target_include_directories(veldarin_twolc PUBLIC ${PROJECT_SOURCE_DIR})
find_path(OPENFST_INCLUDE_DIR fst/fstlib.h REQUIRED)
find_library(OPENFST_LIBRARY fst REQUIRED)
target_include_directories(veldarin_twolc SYSTEM PRIVATE ${OPENFST_INCLUDE_DIR})
target_link_libraries(veldarin_twolc PUBLIC veldarin_rules veldarin_support
  PRIVATE ${OPENFST_LIBRARY} ${CMAKE_DL_LIBS})
# OpenFst's headers use allocator members that C++20 removed: this library,
# which alone includes them, is built as C++17. Its public headers do not
# include OpenFst.
set_target_properties(veldarin_twolc PROPERTIES CXX_STANDARD 17)
