# The label query screen: keyboard reads, status, consult mode and the entry point on both
# engines; the serial reader through socat pseudo-terminals.
add_executable(tst_consulta_etiqueta tst_consulta_etiqueta.cpp)
target_link_libraries(tst_consulta_etiqueta PRIVATE vorna_label_screen test_plant pty_pair modal_answerer plantdb Qt6::Test)
vorna_add_db_test(consulta_etiqueta tst_consulta_etiqueta)
