# The result list's model and the export, as a library of their own so the window and the widget tests
# link the same code. Included from app/CMakeLists.txt.

add_library(zarn_results STATIC
  "${CMAKE_CURRENT_LIST_DIR}/ResultModel.cpp"
  "${CMAKE_CURRENT_LIST_DIR}/ResultModel.h"
  "${CMAKE_CURRENT_LIST_DIR}/ResultExport.cpp"
  "${CMAKE_CURRENT_LIST_DIR}/ResultExport.h"
  "${CMAKE_CURRENT_LIST_DIR}/WindowText.h"
)
target_include_directories(zarn_results PUBLIC "${CMAKE_CURRENT_LIST_DIR}")
target_link_libraries(zarn_results PUBLIC zarn_core Qt6::Widgets)
set_target_properties(zarn_results PROPERTIES AUTOMOC ON)
