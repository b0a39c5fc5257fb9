# The label query screen with its barcode reading, and the entry point that opens it.
add_library(vorna_label_screen STATIC
  U_ConsultaEtiqueta.cpp
  U_ConsultaEtiqueta.h
  U_ConsultaEtiqueta.ui
  entry_point.cpp
  entry_point.h
)
set_target_properties(vorna_label_screen PROPERTIES POSITION_INDEPENDENT_CODE ON
  AUTOUIC_SEARCH_PATHS ${CMAKE_CURRENT_SOURCE_DIR})
target_include_directories(vorna_label_screen PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}
  ${CMAKE_CURRENT_BINARY_DIR}/vorna_label_screen_autogen/include)
target_link_libraries(vorna_label_screen PUBLIC vorna_label_ui vorna_label_lookup vorna_framework
  vorna_devices vorna_session vorna_serial vorna_sound vorna_widgets vorna_app vornadb Qt6::Widgets)
# The detail and address windows, when they are part of the build.
if(TARGET vorna_label_windows)
  target_link_libraries(vorna_label_screen PUBLIC vorna_label_windows)
  target_compile_definitions(vorna_label_screen PUBLIC VORNA_LABEL_WINDOWS)
endif()
# The layout statement Q_ParametoCodigoBarras comes with vorna_label_lookup's decoder.

# The screenshot tool pictures the screen too; it is defined after this folder.
function(vorna_label_screen_link_screenshots)
  if(TARGET vorna-screenshots)
    target_link_libraries(vorna-screenshots PRIVATE vorna_label_screen)
    target_compile_definitions(vorna-screenshots PRIVATE VORNA_SHOOT_LABEL_SCREEN)
  endif()
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL vorna_label_screen_link_screenshots)
