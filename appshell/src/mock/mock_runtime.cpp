// The mock runtime: in-memory windows, tray and monitors for tests.
