// Start-up and application assembly.
