# vorna_add_db_test(NAME [TARGET]): registers a database test executable twice, once per
# engine: NAME_sqlite (label sqlite) and NAME_postgresql (label postgresql). TARGET defaults
# to NAME. The engine reaches the test through VORNA_TEST_ENGINE; both run headless.
include_guard(GLOBAL)

function(vorna_add_db_test NAME)
  set(target ${NAME})
  if(ARGC GREATER 1)
    set(target ${ARGV1})
  endif()
  foreach(engine sqlite postgresql)
    add_test(NAME ${NAME}_${engine} COMMAND ${target})
    set_tests_properties(${NAME}_${engine} PROPERTIES
      LABELS ${engine}
      ENVIRONMENT "VORNA_TEST_ENGINE=${engine};QT_QPA_PLATFORM=offscreen")
  endforeach()
endfunction()
