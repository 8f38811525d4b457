#pragma once

// Shared enumerations of the machine link. Plain ints travel through signals and files,
// so these are unscoped enums with fixed values.

// Kind carried by QSerial::sigMessage.
enum SerialMsgKind {
    SerialMsgConnected = 0,
    SerialMsgDisconnected = 1,
    SerialMsgWriteError = 2,
    SerialMsgSent = 3,
    SerialMsgReceived = 4,
};

// What the program knows of the controller's activity.
//   ArmIdle -> ArmAwaitingOk (homing) -> ArmMoving ("ok") -> ArmIdle ("Idle" report)
//   ArmIdle -> ArmDrawing (pen step sent) -> ArmIdle (next reply)
enum ArmState {
    ArmIdle = 0,
    ArmAwaitingOk = 1,
    ArmMoving = 2,
    ArmDrawing = 3,
};

enum RunMode {
    JointMode = 0,
    CartesianMode = 1,
};

// Result of QArm::Parse.
enum ParseResult {
    ParseNone = 0,
    ParseMismatch = 1,
    ParseStatus = 2,
};

// Step argument of QArm::Draw; 1 and 3 use the up-code, everything else the down-code.
enum DrawStepType {
    StepPenUp = 1,
    StepPenDown = 2,
    StepTravel = 3,
    StepLine = 4,
};

// Wait state of a running teach program or Blockly command. STOP sets CallFailed.
enum CallState {
    CallReady = 0,
    CallAwaitingOk = 1,
    CallFailed = 2,
    CallOk = 3,
    CallFinalPoll = 4,
};
