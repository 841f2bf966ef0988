#include "platform/HttpEngine.h"

#include <curl/curl.h>

void InitHttpEngines()
{
    curl_global_init(CURL_GLOBAL_DEFAULT);
}
