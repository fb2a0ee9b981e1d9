#pragma once

// The two devices the operating system guards with the user's permission.
enum class PermissionDevice {
    Microphone,
    Camera,
};
