#pragma once

// Runs a task once per token, however many threads race to it; the others wait until it ran.

#include <mutex>
#include <utility>

namespace dispatch {

using OnceToken = std::once_flag;

template<class Task>
void once(OnceToken& token, Task&& task)
{
    std::call_once(token, std::forward<Task>(task));
}

}
