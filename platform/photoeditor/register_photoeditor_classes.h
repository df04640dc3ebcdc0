#pragma once

namespace photoeditor {

// Registers the editor package's classes.
void registerPhotoEditorClasses();

}
