#pragma once

namespace dispatch {

// Work of default priority is taken before work of low priority.
enum class Priority { Default, Low };

}
