# Global hot keys: one header, the part every platform shares, and the
# backends behind hotkey_platform.h.

# Id numbering, refusal and the keyboard facts: no Qt, no X connection.
add_library(quobix_hotkey_registry STATIC hotkey_registry.cpp hotkey_keymap.cpp)
target_include_directories(quobix_hotkey_registry PUBLIC ${PROJECT_SOURCE_DIR})
quobix_strict(quobix_hotkey_registry)

# On Linux the backend is chosen at run time (hotkey_linux.cpp): the desktop
# portal in a Wayland session, X11 key grabs when Qt talks xcb and the xcb
# libraries are there. Elsewhere the backend that refuses every key.
set(quobix_hotkey_backends)
if(CMAKE_SYSTEM_NAME STREQUAL "Linux")
  find_package(Qt6 REQUIRED COMPONENTS DBus)
  list(APPEND quobix_hotkey_backends portal)
  find_package(X11 QUIET)
  get_target_property(quobix_qt_gui_features Qt6::Gui QT_ENABLED_PUBLIC_FEATURES)
  if(X11_xcb_FOUND AND X11_xcb_keysyms_FOUND AND "xcb" IN_LIST quobix_qt_gui_features)
    list(APPEND quobix_hotkey_backends x11)
  endif()
endif()

if(quobix_hotkey_backends)
  set(quobix_hotkey_sources hotkey_linux.cpp hotkey_backends.h hotkey_portal.h hotkey_portal.cpp)
else()
  set(quobix_hotkey_sources hotkey_none.cpp)
endif()
if("x11" IN_LIST quobix_hotkey_backends)
  list(APPEND quobix_hotkey_sources hotkey_x11.cpp)
endif()

add_library(quobix_hotkey STATIC hotkey.h feedback_label.h hotkey.cpp hotkey_platform.h ${quobix_hotkey_sources})
target_include_directories(quobix_hotkey PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(quobix_hotkey PUBLIC Qt6::Widgets PRIVATE quobix_hotkey_registry)
if("portal" IN_LIST quobix_hotkey_backends)
  target_link_libraries(quobix_hotkey PRIVATE Qt6::DBus)
endif()
if("x11" IN_LIST quobix_hotkey_backends)
  target_link_libraries(quobix_hotkey PRIVATE X11::xcb X11::xcb_keysyms)
  target_compile_definitions(quobix_hotkey PRIVATE QUOBIX_HOTKEY_X11)
endif()
# Read by the tests, which build the drivers of each backend there is.
set_target_properties(quobix_hotkey PROPERTIES QUOBIX_HOTKEY_BACKENDS "${quobix_hotkey_backends}")
quobix_strict(quobix_hotkey)
message(STATUS "Global hot keys: ${quobix_hotkey_backends} backends")
