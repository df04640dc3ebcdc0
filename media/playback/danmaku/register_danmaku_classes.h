#pragma once

namespace media {

// Makes the comment manager, its model and cell, and the comment overlay's classes known by name.
void registerDanmakuClasses();

}
