/*
 * Keeps one process-wide hook in a function-local static, which one function replaces and the
 * other calls if it is set.
 */
#include "app/EngineSetUp.h"

#include <utility>

namespace {

std::function<void(HttpEngine&)>& engineSetUp()
{
    static std::function<void(HttpEngine&)> setUp;
    return setUp;
}

} // namespace

void SetUpEngine(HttpEngine& engine)
{
    if (engineSetUp()) {
        engineSetUp()(engine);
    }
}

void SetEngineSetUp(std::function<void(HttpEngine&)> setUp)
{
    engineSetUp() = std::move(setUp);
}
