#pragma once

// What lies under a press of the selection tool; decides what the following moves do.
enum HoverState {
    HoverNone = 0,      // nothing, or an item at z -1 or below: rubber band
    HoverItem = 1,      // an ordinary item: select it alone, then move
    HoverHandle = 3,    // a frame handle: resize or rotate
    HoverSelection = 4, // an item inside the selection: move the selection
};
