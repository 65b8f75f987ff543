# The UNIKON read-out window and the capture that shows it.
target_sources(vindaro_clocks_ui PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/FrmLeerUnikon.cpp ${CMAKE_CURRENT_LIST_DIR}/FrmLeerUnikon.h
)
