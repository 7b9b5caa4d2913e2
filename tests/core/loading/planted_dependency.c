/* A DLL that a fixture plug-in imports from. The tests plant it in a folder that is neither the
 * program's nor the plug-in's (the current folder, beside an opened list), where it must not be found. */
#include <stdint.h>

__declspec(dllexport) int32_t zarn_planted_count(void)
{
    return 1;
}
