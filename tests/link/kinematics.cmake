# Tests of the reply parser, the pen step and the inverse kinematics.
