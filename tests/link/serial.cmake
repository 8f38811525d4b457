# Tests of the serial link, port discovery and the simulator end to end.
