/*
 * Defines the one hand-tracking object that signal senders and receivers share.
 */
#include "qleapmotioncontroler.h"

QLeapMotionControler g_LeapMotionControler;
