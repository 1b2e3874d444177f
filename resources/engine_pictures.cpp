/*
 * Passes the code-drawn icon and cursor to the window; both ids must stay in the picture table, as
 * the lookup results are used directly.
 */
#include "resources/engine_pictures.h"

#include "platform/window.h"
#include "resources/pictures.h"

void SetEngineIcon() {
    const ResourcePicture* icon = FindResourcePicture(ICON_RESOURCE);
    WindowSetIcon(icon->rgba, icon->width, icon->height);
}

void SetEngineCursor() {
    const ResourcePicture* cursor = FindResourcePicture(CURSOR_RESOURCE);
    WindowSetCursorImage(cursor->rgba, cursor->width, cursor->height, cursor->hotX, cursor->hotY);
}

void RequestEngineCursor() {
    WindowRequestCursor();
}
