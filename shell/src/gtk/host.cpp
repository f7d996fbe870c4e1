// The GTK host: windows, webviews, the asset scheme and the message channel.
