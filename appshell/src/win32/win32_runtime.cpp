// The Win32 runtime: message loop, windows, monitors, tray.
