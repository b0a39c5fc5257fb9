# The traceability detail window and the storage-address history window, with the handlers the
# label query screen wires to its "Detalhes" button and its address link.
add_library(vorna_label_windows STATIC
  U_ConsultaEtiquetaDetalhe.cpp
  U_ConsultaEtiquetaDetalhe.h
  U_ConsultaEtiquetaDetalhe.ui
  U_ConsultaEtiquetaEnderecamento.cpp
  U_ConsultaEtiquetaEnderecamento.h
  U_ConsultaEtiquetaEnderecamento.ui
  label_windows.cpp
  label_windows.h
)
set_target_properties(vorna_label_windows PROPERTIES AUTOUIC_SEARCH_PATHS ${CMAKE_CURRENT_SOURCE_DIR})
# Callers include the windows' headers, which include their generated layout classes.
target_include_directories(vorna_label_windows PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}
  ${CMAKE_CURRENT_BINARY_DIR}/vorna_label_windows_autogen/include)
target_link_libraries(vorna_label_windows PUBLIC vorna_label_lookup vorna_framework vorna_widgets vorna_app
  vornadb Qt6::Widgets)
# Read with Query::loadSql(":/label/<file>.sql").
vorna_add_statements(vorna_label_windows label_window_statements
  PREFIX /label
  FILES
    Q_LoteEntradaDetalhe.sql
    Q_Enderecamento.sql
)

# The screenshot tool pictures these windows too; it is defined after this folder.
function(vorna_label_windows_link_screenshots)
  if(TARGET vorna-screenshots)
    target_link_libraries(vorna-screenshots PRIVATE vorna_label_windows plantdb)
    target_compile_definitions(vorna-screenshots PRIVATE VORNA_SHOOT_LABEL_WINDOWS)
  endif()
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL vorna_label_windows_link_screenshots)
