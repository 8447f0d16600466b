#pragma once
// The account messages shown in the message line.

#include <string>

class DataTips {
public:
    static inline const std::string Email_Wrong = "please enter right email";
    static inline const std::string Pass_Not_Same = "password not same";
    static inline const std::string Pass_Length_Shot = "password length less 3";
    static inline const std::string Code_Wrong = "code is wrong";
    static inline const std::string Net_Register_Success = "register success";
    static inline const std::string Net_Login_Success = "login success";
    static inline const std::string Net_RetrievePassword_Success =
        "Verification code has been sentd to the email. Please go to the email to check.";
    static inline const std::string Net_ResetPassword_Success = "Password modified successfully.";
    static inline const std::string Net_Connect_Failed = "Server connection failed";
};
