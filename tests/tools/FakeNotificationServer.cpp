// A stand-in desktop notification server for tests: owns org.freedesktop.Notifications on the
// session bus named by DBUS_SESSION_BUS_ADDRESS and writes every Notify call to the file given as
// its one argument, one line a call: the summary and the body, each as a quoted JSON-style string
// (so tabs, quotes and line breaks in them stay readable). It advertises the "body" and
// "body-markup" capabilities. Prints "ready" on standard output once the name is its own, and ends
// on SIGTERM or SIGINT, or when the bus goes away.
#include <cstdio>
#include <string>

#include <gio/gio.h>
#include <glib-unix.h>

namespace {

const char* INTROSPECTION = R"(<node>
  <interface name="org.freedesktop.Notifications">
    <method name="GetCapabilities"><arg direction="out" type="as"/></method>
    <method name="Notify">
      <arg direction="in" type="s"/><arg direction="in" type="u"/><arg direction="in" type="s"/>
      <arg direction="in" type="s"/><arg direction="in" type="s"/><arg direction="in" type="as"/>
      <arg direction="in" type="a{sv}"/><arg direction="in" type="i"/><arg direction="out" type="u"/>
    </method>
    <method name="CloseNotification"><arg direction="in" type="u"/></method>
    <method name="GetServerInformation">
      <arg direction="out" type="s"/><arg direction="out" type="s"/><arg direction="out" type="s"/>
      <arg direction="out" type="s"/>
    </method>
    <signal name="NotificationClosed"><arg type="u"/><arg type="u"/></signal>
    <signal name="ActionInvoked"><arg type="u"/><arg type="s"/></signal>
  </interface>
</node>)";

struct Server {
  std::string recordPath;
  GMainLoop* loop = nullptr;
  guint32 nextId = 1;
};

std::string Quote(const char* text) {
  std::string out = "\"";
  for (const unsigned char c : std::string(text)) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (c < 0x20) {
          char hex[8];
          std::snprintf(hex, sizeof hex, "\\u%04x", c);
          out += hex;
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  return out + "\"";
}

void OnCall(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* method, GVariant* parameters,
            GDBusMethodInvocation* invocation, gpointer data) {
  Server& server = *static_cast<Server*>(data);
  const std::string name = method;
  if (name == "GetCapabilities") {
    const gchar* caps[] = {"body", "body-markup", nullptr};
    g_dbus_method_invocation_return_value(invocation, g_variant_new("(^as)", caps));
  } else if (name == "GetServerInformation") {
    g_dbus_method_invocation_return_value(invocation, g_variant_new("(ssss)", "fake", "tests", "1.0", "1.2"));
  } else if (name == "CloseNotification") {
    g_dbus_method_invocation_return_value(invocation, nullptr);
  } else if (name == "Notify") {
    const gchar *app = nullptr, *icon = nullptr, *summary = nullptr, *body = nullptr;
    guint32 replaces = 0;
    gint32 timeout = 0;
    g_variant_get(parameters, "(&su&s&s&s@as@a{sv}i)", &app, &replaces, &icon, &summary, &body, nullptr, nullptr,
                  &timeout);
    // Written and closed before the answer, so a caller that got its answer finds the line.
    if (FILE* file = std::fopen(server.recordPath.c_str(), "a")) {
      std::fprintf(file, "%s %s\n", Quote(summary).c_str(), Quote(body).c_str());
      std::fclose(file);
    }
    g_dbus_method_invocation_return_value(invocation, g_variant_new("(u)", server.nextId++));
  } else {
    g_dbus_method_invocation_return_dbus_error(invocation, "org.freedesktop.DBus.Error.UnknownMethod", method);
  }
}

const GDBusInterfaceVTable VTABLE = {OnCall, nullptr, nullptr, {}};

gboolean Quit(gpointer data) {
  g_main_loop_quit(static_cast<Server*>(data)->loop);
  return G_SOURCE_REMOVE;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s RECORD_FILE\n", argv[0]);
    return 2;
  }
  Server server;
  server.recordPath = argv[1];
  GError* error = nullptr;
  GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
  if (!bus) {
    std::fprintf(stderr, "no session bus: %s\n", error->message);
    return 1;
  }
  g_dbus_connection_set_exit_on_close(bus, FALSE);
  GDBusNodeInfo* info = g_dbus_node_info_new_for_xml(INTROSPECTION, &error);
  if (!info) {
    std::fprintf(stderr, "bad introspection: %s\n", error->message);
    return 1;
  }
  if (!g_dbus_connection_register_object(bus, "/org/freedesktop/Notifications", info->interfaces[0], &VTABLE, &server,
                                         nullptr, &error)) {
    std::fprintf(stderr, "cannot register: %s\n", error->message);
    return 1;
  }
  // Asked for synchronously, so "ready" means the name is ours.
  GVariant* reply = g_dbus_connection_call_sync(
      bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "RequestName",
      g_variant_new("(su)", "org.freedesktop.Notifications", 4u /* DO_NOT_QUEUE */), G_VARIANT_TYPE("(u)"),
      G_DBUS_CALL_FLAGS_NONE, -1, nullptr, &error);
  if (!reply) {
    std::fprintf(stderr, "cannot ask for the name: %s\n", error->message);
    return 1;
  }
  guint32 result = 0;
  g_variant_get(reply, "(u)", &result);
  g_variant_unref(reply);
  if (result != 1 /* PRIMARY_OWNER */) {
    std::fprintf(stderr, "the name is taken\n");
    return 1;
  }
  server.loop = g_main_loop_new(nullptr, FALSE);
  g_unix_signal_add(SIGTERM, Quit, &server);
  g_unix_signal_add(SIGINT, Quit, &server);
  g_signal_connect_swapped(bus, "closed", G_CALLBACK(g_main_loop_quit), server.loop);
  std::printf("ready\n");
  std::fflush(stdout);
  g_main_loop_run(server.loop);
  g_main_loop_unref(server.loop);
  g_dbus_node_info_unref(info);
  g_object_unref(bus);
  return 0;
}
