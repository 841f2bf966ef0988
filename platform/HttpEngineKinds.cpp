/*
 * Looks up an engine by its caption; the pointer returned refers to the static table and is not
 * freed.
 */
#include "platform/HttpEngineKinds.h"

#include "util/ByteText.h"

const HttpEngineKind* FindHttpEngineKind(std::string_view caption)
{
    const std::string wanted = LowerAZ(caption);
    for (const HttpEngineKind& engine : kHttpEngineKinds) {
        if (wanted == LowerAZ(engine.caption)) {
            return &engine;
        }
    }
    return nullptr;
}
