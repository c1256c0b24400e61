target_sources(ktl_ui PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/ui_placeholder.cpp)
