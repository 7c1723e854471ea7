// Resource identifiers of the plugin's dialogs.
#pragma once

#define IDD_ABOUT 101
#define IDD_CONFIG 102

#define IDC_ABOUT_OK 2
#define IDC_ABOUT_NAME 1000
#define IDC_ABOUT_VERSION 1001
#define IDC_ABOUT_AUTHOR 1002
