#pragma once

namespace danmaku {

// Makes the comment overlay's classes and protocols known by name (and the UI classes).
void registerDanmakuClasses();

}
