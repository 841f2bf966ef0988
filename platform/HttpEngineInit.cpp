#include "platform/HttpEngine.h"

#include "platform/CurlHttpEngine.h"
#include "platform/CurlLibrary.h"
#include "platform/HttpEngineKinds.h"

void InitHttpEngines()
{
    Curl();
}

std::unique_ptr<HttpEngine> CreateHttp11Engine()
{
    InitHttpEngines();
    return std::make_unique<CurlHttpEngine>();
}

std::unique_ptr<HttpEngine> CreateHttp2Engine()
{
    InitHttpEngines();
    return std::make_unique<CurlHttpEngine>(HttpVersionChoice::Http2);
}
