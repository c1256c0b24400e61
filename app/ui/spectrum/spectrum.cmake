# The spectrum on the main page: a folding section around the view that draws what is on the air
# with the spectrum painter, zooms, pans and names what lies under the pointer, and what a screen
# reader reads of it.
target_sources(ktl_ui PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/spectrum_accessible.cpp
    ${CMAKE_CURRENT_LIST_DIR}/spectrum_accessible.h
    ${CMAKE_CURRENT_LIST_DIR}/spectrum_section.cpp
    ${CMAKE_CURRENT_LIST_DIR}/spectrum_section.h
    ${CMAKE_CURRENT_LIST_DIR}/spectrum_view.cpp
    ${CMAKE_CURRENT_LIST_DIR}/spectrum_view.h
    ${CMAKE_CURRENT_LIST_DIR}/spectrum_view_input.cpp)
