# The traceability detail and storage-address windows and the screen's handlers that open them,
# on real widgets (headless), once per engine; the plan shape of their two statements.
add_executable(tst_label_windows tst_label_windows.cpp)
target_link_libraries(tst_label_windows PRIVATE vorna_label_windows test_plant modal_answerer Qt6::Test)
vorna_add_db_test(label_windows tst_label_windows)

add_executable(tst_label_windows_plans tst_label_windows_plans.cpp)
target_link_libraries(tst_label_windows_plans PRIVATE vorna_label_windows label_plan_check test_plant Qt6::Test)
vorna_add_db_test(label_windows_plans tst_label_windows_plans)
