/*
 * Copies a posted script value out as text, keeping its exact byte length.
 */
#include "gtk/posted_message.hpp"

#include "gtk/glib_bytes.hpp"

namespace shell::gtk {

std::optional<std::string> posted_text(JSCValue* value) {
    if (!jsc_value_is_string(value))
        return std::nullopt;
    GBytesPtr bytes(jsc_value_to_string_as_bytes(value));
    if (!bytes)
        return std::string();
    gsize size = 0;
    const void* data = g_bytes_get_data(bytes.get(), &size);
    // Missing bytes and zero bytes both give an empty string rather than nothing, since the value
    // was a string.
    if (data == nullptr || size == 0)
        return std::string();
    return std::string(static_cast<const char*>(data), size);
}

}  // namespace shell::gtk
