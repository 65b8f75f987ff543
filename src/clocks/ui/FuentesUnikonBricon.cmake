# The UNIKON read-out window and the capture that shows it; the Bricon
# capture as the desk runs it.
target_sources(vindaro_clocks_ui PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/FrmLeerUnikon.cpp ${CMAKE_CURRENT_LIST_DIR}/FrmLeerUnikon.h
  ${CMAKE_CURRENT_LIST_DIR}/CapturaBricon.cpp ${CMAKE_CURRENT_LIST_DIR}/CapturaBricon.h
)
