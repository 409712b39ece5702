# Global hot keys: one header, the part every platform shares, and one
# backend file chosen here behind hotkey_platform.h. X11 on Linux when Qt
# talks xcb and the xcb libraries are there; otherwise the backend that
# refuses every key.

# Id numbering, refusal, the keyboard facts and the typed-data rule: no Qt,
# no X connection.
add_library(quobix_hotkey_registry STATIC hotkey_registry.cpp hotkey_keymap.cpp hotkey_typing.cpp)
target_include_directories(quobix_hotkey_registry PUBLIC ${PROJECT_SOURCE_DIR})
quobix_strict(quobix_hotkey_registry)

set(quobix_hotkey_backend none)
if(CMAKE_SYSTEM_NAME STREQUAL "Linux")
  find_package(X11 QUIET)
  find_package(Threads REQUIRED)
  get_target_property(quobix_qt_gui_features Qt6::Gui QT_ENABLED_PUBLIC_FEATURES)
  if(X11_xcb_FOUND AND X11_xcb_keysyms_FOUND AND X11_Xi_FOUND AND "xcb" IN_LIST quobix_qt_gui_features)
    set(quobix_hotkey_backend x11)
  endif()
endif()

add_library(quobix_hotkey STATIC hotkey.h feedback_label.h hotkey.cpp hotkey_platform.h
  hotkey_${quobix_hotkey_backend}.cpp)
target_include_directories(quobix_hotkey PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(quobix_hotkey PUBLIC Qt6::Widgets PRIVATE quobix_hotkey_registry)
if(quobix_hotkey_backend STREQUAL "x11")
  target_link_libraries(quobix_hotkey PRIVATE X11::xcb X11::xcb_keysyms X11::X11 X11::Xi Threads::Threads)
endif()
# Read by the tests, which build their X11 drivers only for the X11 backend.
set_target_properties(quobix_hotkey PROPERTIES QUOBIX_HOTKEY_BACKEND ${quobix_hotkey_backend})
quobix_strict(quobix_hotkey)
message(STATUS "Global hot keys: ${quobix_hotkey_backend} backend")
