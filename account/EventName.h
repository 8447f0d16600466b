#pragma once
// The names of the named events; each constant's text is its own name.

#include <string>

class EventName {
public:
    static inline const std::string Net_Register_Success = "Net_Register_Success";
    static inline const std::string Net_Login_Success = "Net_Login_Success";
    static inline const std::string Net_ConsumeGold_Success = "Net_ConsumeGold_Success";
    // A consume-gold request ended without taking the gold (refused, unreadable or failed).
    static inline const std::string Net_ConsumeGold_Failed = "Net_ConsumeGold_Failed";
    static inline const std::string Net_ResetPassword_Success = "Net_ResetPassword_Success";
    static inline const std::string Net_RetrievePassword_Success = "Net_RetrievePassword_Success";
    static inline const std::string Net_GetCode_Success = "Net_GetCode_Success";
    static inline const std::string Net_AddGold_Success = "Net_AddGold_Success";
    static inline const std::string View_Register_Open = "View_Register_Open";
    static inline const std::string View_ChangePass_Open = "View_ChangePass_Open";
};
