# Tests of settings, error log, XML access, machine model and registry.
