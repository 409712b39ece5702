#!/usr/bin/python3
"""A desktop's side of the global shortcuts portal, for tests.

Owns org.freedesktop.impl.portal.desktop.quobixtest and answers the real
portal frontend as a desktop would (org.freedesktop.impl.portal.GlobalShortcuts,
version 1). Two generations of desktops are imitated, chosen by
QUOBIX_PORTAL_GENERATION:
  create  the shortcuts are taken from CreateSession's options["shortcuts"]
          only; BindShortcuts binds nothing new and answers what the session
          already holds (the early draft that some desktops still speak)
  bind    the shortcuts are taken from BindShortcuts only
A test drives it through org.quobix.PortalTest on /org/quobix/PortalTest:
  Press(id)              Activated then Deactivated of id in every session
                         that has id bound; answers how many
  ActivateIn(session, id)
                         Activated of id for that session handle only
  CloseSessions()        the desktop ends every session (Closed); answers how many
  SetAnswer(answer)      how the next BindShortcuts answers: "grant",
                         "refuse" (response 1, the user said no) or "empty"
                         (response 0 and nothing bound)
  Log()                  every call that reached this backend, as JSON
"""
import json
import os
import sys
import time

import dbus
import dbus.service
from dbus.mainloop.glib import DBusGMainLoop
from gi.repository import GLib

IMPL = "org.freedesktop.impl.portal.GlobalShortcuts"
PATH = "/org/freedesktop/portal/desktop"
BUS_NAME = "org.freedesktop.impl.portal.desktop.quobixtest"
TEST_IFACE = "org.quobix.PortalTest"
GENERATION = os.environ.get("QUOBIX_PORTAL_GENERATION", "bind")

log = []


def note(call, **fields):
    fields["call"] = call
    log.append(fields)
    print("backend:", json.dumps(fields), file=sys.stderr, flush=True)


def plain(value):
    """dbus-python values as plain JSON-able values."""
    if isinstance(value, dict):
        return {str(k): plain(v) for k, v in value.items()}
    if isinstance(value, (list, tuple)):
        return [plain(v) for v in value]
    if isinstance(value, (dbus.String, dbus.ObjectPath)):
        return str(value)
    if isinstance(value, dbus.Boolean):
        return bool(value)
    if isinstance(value, int):
        return int(value)
    return value


def shortcuts_value(bound):
    """a(sa{sv}) as a desktop answers it: id, description, trigger_description."""
    out = dbus.Array([], signature="(sa{sv})")
    for sid, info in bound.items():
        out.append(dbus.Struct((sid, dbus.Dictionary({
            "description": dbus.String(info.get("description", "")),
            "trigger_description": dbus.String(info.get("preferred_trigger", "")),
        }, signature="sv"))))
    return out


def empty():
    return dbus.Dictionary({}, signature="sv")


class ImplSession(dbus.service.Object):
    def __init__(self, bus, path, backend):
        super().__init__(bus, path)
        self.path = path
        self.backend = backend

    @dbus.service.method("org.freedesktop.impl.portal.Session", in_signature="", out_signature="")
    def Close(self):
        note("Close", session=self.path)
        self.backend.sessions.pop(self.path, None)
        if self.backend.objects.get(self.path) is self:
            del self.backend.objects[self.path]
        self.remove_from_connection()

    @dbus.service.signal("org.freedesktop.impl.portal.Session", signature="")
    def Closed(self):
        pass


class Backend(dbus.service.Object):
    def __init__(self, bus):
        super().__init__(bus, PATH)
        self.bus = bus
        self.sessions = {}  # session handle -> {id: {description, preferred_trigger}}
        self.objects = {}  # session handle -> its ImplSession
        self.answer = "grant"

    @dbus.service.method(IMPL, in_signature="oosa{sv}", out_signature="ua{sv}")
    def CreateSession(self, handle, session_handle, app_id, options):
        note("CreateSession", session=str(session_handle), app_id=str(app_id), options=plain(options))
        bound = {}
        if GENERATION == "create":
            for sid, info in options.get("shortcuts", []):
                bound[str(sid)] = plain(info)
        self.sessions[str(session_handle)] = bound
        # A frontend started again makes the session of the same token
        # again, at the path of the old one it never closed.
        old = self.objects.pop(str(session_handle), None)
        if old is not None:
            old.remove_from_connection()
        self.objects[str(session_handle)] = ImplSession(self.bus, str(session_handle), self)
        return dbus.UInt32(0), dbus.Dictionary({"shortcuts": shortcuts_value(bound)}, signature="sv")

    @dbus.service.method(IMPL, in_signature="ooa(sa{sv})sa{sv}", out_signature="ua{sv}")
    def BindShortcuts(self, handle, session_handle, shortcuts, parent_window, options):
        note("BindShortcuts", session=str(session_handle), shortcuts=plain(shortcuts),
             parent_window=str(parent_window), answer=self.answer)
        bound = self.sessions.get(str(session_handle))
        if bound is None:
            return dbus.UInt32(2), empty()
        if self.answer == "refuse":
            return dbus.UInt32(1), empty()
        if self.answer == "empty":
            return dbus.UInt32(0), dbus.Dictionary({"shortcuts": shortcuts_value({})}, signature="sv")
        if GENERATION == "bind":
            for sid, info in shortcuts:
                bound[str(sid)] = plain(info)
        return dbus.UInt32(0), dbus.Dictionary({"shortcuts": shortcuts_value(bound)}, signature="sv")

    @dbus.service.method(IMPL, in_signature="oo", out_signature="ua{sv}")
    def ListShortcuts(self, handle, session_handle):
        bound = self.sessions.get(str(session_handle))
        if bound is None:
            return dbus.UInt32(2), empty()
        return dbus.UInt32(0), dbus.Dictionary({"shortcuts": shortcuts_value(bound)}, signature="sv")

    @dbus.service.signal(IMPL, signature="osta{sv}")
    def Activated(self, session_handle, shortcut_id, timestamp, options):
        pass

    @dbus.service.signal(IMPL, signature="osta{sv}")
    def Deactivated(self, session_handle, shortcut_id, timestamp, options):
        pass

    @dbus.service.signal(IMPL, signature="oa(sa{sv})")
    def ShortcutsChanged(self, session_handle, shortcuts):
        pass

    @dbus.service.method(dbus.PROPERTIES_IFACE, in_signature="ss", out_signature="v")
    def Get(self, iface, prop):
        if iface == IMPL and prop == "version":
            return dbus.UInt32(1)
        raise dbus.exceptions.DBusException("no such property", name="org.freedesktop.DBus.Error.InvalidArgs")

    @dbus.service.method(dbus.PROPERTIES_IFACE, in_signature="s", out_signature="a{sv}")
    def GetAll(self, iface):
        return dbus.Dictionary({"version": dbus.UInt32(1)} if iface == IMPL else {}, signature="sv")


class TestHooks(dbus.service.Object):
    def __init__(self, bus, backend):
        super().__init__(bus, "/org/quobix/PortalTest")
        self.backend = backend

    def stamp(self):
        return dbus.UInt64(int(time.monotonic() * 1000))

    @dbus.service.method(TEST_IFACE, in_signature="s", out_signature="i")
    def Press(self, shortcut_id):
        hits = 0
        for session, bound in list(self.backend.sessions.items()):
            if shortcut_id in bound:
                t = self.stamp()
                self.backend.Activated(dbus.ObjectPath(session), shortcut_id, t, empty())
                self.backend.Deactivated(dbus.ObjectPath(session), shortcut_id, t + 50, empty())
                hits += 1
        note("Press", shortcut=str(shortcut_id), sessions=hits)
        return hits

    @dbus.service.method(TEST_IFACE, in_signature="os", out_signature="")
    def ActivateIn(self, session, shortcut_id):
        note("ActivateIn", session=str(session), shortcut=str(shortcut_id))
        self.backend.Activated(session, shortcut_id, self.stamp(), empty())

    @dbus.service.method(TEST_IFACE, in_signature="", out_signature="i")
    def CloseSessions(self):
        closed = 0
        for path, session in list(self.backend.objects.items()):
            session.Closed()
            session.remove_from_connection()
            closed += 1
        self.backend.objects.clear()
        self.backend.sessions.clear()
        note("CloseSessions", sessions=closed)
        return closed

    @dbus.service.method(TEST_IFACE, in_signature="s", out_signature="")
    def SetAnswer(self, answer):
        self.backend.answer = str(answer)

    @dbus.service.method(TEST_IFACE, in_signature="", out_signature="s")
    def Log(self):
        return json.dumps(log)


def main():
    DBusGMainLoop(set_as_default=True)
    bus = dbus.SessionBus()
    backend = Backend(bus)
    TestHooks(bus, backend)
    name = dbus.service.BusName(BUS_NAME, bus, do_not_queue=True)  # noqa: F841
    print("backend: owns", BUS_NAME, "generation", GENERATION, file=sys.stderr, flush=True)
    GLib.MainLoop().run()


if __name__ == "__main__":
    main()
