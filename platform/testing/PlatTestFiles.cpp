// The superuser's file-permission override, dropped and raised again for tests.
#include "platform/PlatTest.h"

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

// Switches two capabilities in the calling thread's effective set; the permitted set stays
// untouched, so a dropped override can be raised again.
const uint32_t kOverrides = (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH);

int GetCaps(__user_cap_header_struct* header, __user_cap_data_struct* data)
{
    header->version = _LINUX_CAPABILITY_VERSION_3;
    header->pid = 0;
    return static_cast<int>(syscall(SYS_capget, header, data));
}

} // namespace

int PlatTestObeyFilePermissions(int on)
{
    __user_cap_header_struct header;
    __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3] = {};
    if (GetCaps(&header, data) != 0)
        return on ? 0 : 1;
    // Raising is masked with the permitted set, because capset refuses effective bits outside it.
    if (on)
        data[0].effective &= ~kOverrides;
    else
        data[0].effective |= data[0].permitted & kOverrides;
    if (syscall(SYS_capset, &header, data) != 0)
        return 0;
    // Reads the state back: 1 means neither override is effective, even after on = 0 in an
    // unprivileged process.
    GetCaps(&header, data);
    return (data[0].effective & kOverrides) == 0 ? 1 : 0;
}
