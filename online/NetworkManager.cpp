/*
 * Turns game calls into JSON POST requests to the game server and routes each answer back to the
 * caller's success or failure callback. A packet method builds the body, SendAndWaitPacket sends
 * it and starts a routine that polls once per frame, and that routine passes the reply text to the
 * packet's own reader. The reader's E_Receive result decides which callback runs, while
 * ExecuteError maps server codes to message boxes. Player data, the HTTP client and the hooks come
 * from one shared NetworkEnvironment, whose members may be unset. Packets other than the token
 * ones need a live access token; with an expired one they are handed to AccessToken instead.
 */
#include "online/NetworkManager.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "data/GameConfig.h"
#include "data/lives/LifeManager.h"
#include "data/player/AppEventUtil.h"
#include "data/player/UserInfo.h"
#include "online/AccessToken.h"
#include "platform/core/Log.h"
#include "platform/engine/StaticState.h"
#include "platform/net/Http.h"
#include "shell/anim/RoutineHost.h"
#include "shell/services/StartupServices.h"
#include "ui/cover/CoverManager.h"

namespace mw {

namespace {

// The environment lives on the heap and is not deleted here. A static reset assigns a fresh value
// into the same object, so references given out by GetNetworkEnvironment stay valid across it.
NetworkEnvironment& Environment() {
    static NetworkEnvironment* env = [] {
        auto* e = new NetworkEnvironment();
        RegisterStaticReset([e] { *e = NetworkEnvironment(); });
        return e;
    }();
    return *env;
}

// The packets whose errors of 1 and more end in the network-error box.
bool IsLastBranchPacket(NetworkManager::E_Packet p) {
    using E = NetworkManager::E_Packet;
    return p == E::CONFIG || p == E::USER || p == E::SHOP_EXCHANGE || p == E::USER_DAILY;
}

// A failure callback that runs at most once, however many paths reach it.
NetworkManager::DelegateOnFail Once(NetworkManager::DelegateOnFail fn) {
    // An empty callback stays empty instead of becoming a wrapper around nothing, so the later `if
    // (onFail)` tests still tell whether there is one.
    if (!fn) return nullptr;
    // Copies of the returned function share this slot. A box stores the same action in onOk and
    // onClose, and the first of them to run uses it up for both.
    auto slot = std::make_shared<NetworkManager::DelegateOnFail>(std::move(fn));
    return [slot] {
        // The callback leaves the slot before it runs, so a call that comes back in from inside it
        // finds nothing. The slot is then set to null explicitly because a moved-from
        // std::function has no specified content.
        NetworkManager::DelegateOnFail f = std::move(*slot);
        *slot = nullptr;
        if (f) f();
    };
}

// Null both when no player source is installed and when the source has no player yet. Callers must
// have a fallback for each value they read.
UserInfo* Player() {
    const auto& player = GetNetworkEnvironment().player;
    return player ? player() : nullptr;
}

bool IsValidId(int32_t uid) { return uid != UserInfo::INVALID_UID1 && uid != UserInfo::INVALID_UID2; }

// The end of the infinite lives, seconds since 1970 UTC, rounded; 0 when none were granted.
int32_t LifeTime() {
    LifeManager* lives = LifeManager::TryGet();
    const double end = lives ? lives->infiniteGoalSeconds() : 0;
    // Written as a negation so that NaN ends here too, along with zero and negative ends.
    if (!(end > 0)) return 0;
    // The bound is tested before the cast, since converting an out-of-range double to an int is
    // undefined. In the default rounding mode halves go to the even neighbour: 1000.5 gives 1000
    // and 1001.5 gives 1002.
    return end >= INT32_MAX ? INT32_MAX : static_cast<int32_t>(std::nearbyint(end));
}

// Adds in 64 bits and clamps to the int32 range, so a balance of 2147483640 plus 100 gives
// 2147483647 instead of overflowing.
int32_t Plus(int32_t balance, int32_t n) {
    return static_cast<int32_t>(std::clamp<int64_t>(int64_t{balance} + n, INT32_MIN, INT32_MAX));
}

// The change-set arrays of a body, with the marks they were read under.
struct ChangedGoods {
    std::vector<ItemResData> item;
    std::vector<BoosterResData> booster;
    std::vector<DecoResData> deco;
    UpdateUserLocalData::SentMarks marks;
};
// Collects what a goods body carries together with the marks that body will settle.
// SendGoodsPacket keeps the marks until a reply comes and resets those, not whatever is marked by
// then. Without a player the item and booster arrays and the marks stay empty.
ChangedGoods ReadChangedGoods() {
    ChangedGoods g;
    if (UserInfo* p = Player()) {
        g.marks = p->updateLocalData.Snapshot();
        g.item = p->item.GetItemResData();
        g.booster = p->item.GetBoosterResData();
    }
    if (const auto& decos = GetNetworkEnvironment().changedDecos) {
        g.deco = decos();
    } else {
        // Without the decorations' list their marks go with no body: they stay for the one that carries them.
        std::erase_if(g.marks.keys, [](const auto& mark) {
            // A mark survives if its key belongs to one of the held kinds, whose values are in the
            // item and booster arrays. A key matching none of them is dropped from the snapshot
            // only; the player's own mark is untouched.
            return std::none_of(ItemInfo::kHeldKinds.begin(), ItemInfo::kHeldKinds.end(),
                                [&](ItemInfo::E_Type kind) { return ItemInfo::KeyOf(kind) == mark.first; });
        });
    }
    return g;
}

}  // namespace

Scoped<NetworkEnvironment> InstallNetworkEnvironment(NetworkEnvironment environment) {
    return Scoped<NetworkEnvironment>(Environment(), std::move(environment));
}
const NetworkEnvironment& GetNetworkEnvironment() { return Environment(); }

// Only exact matches are replaced: "0" becomes an empty ad_id in the VERIFY body, while any other
// text, even a malformed one, passes unchanged.
std::string NormaliseAdId(const std::string& id) {
    if (id.empty() || id == "0" || id == "00000000-0000-0000-0000-000000000000") return "";
    return id;
}

// One request in flight with what its reply needs.
struct NetworkManager::Pending {
    // The same object is also in _listUseRequest while in flight, which lets the destructor abort
    // it while the routine is still polling it.
    std::shared_ptr<net::HttpRequest> request;
    E_Packet packet = E_Packet::NONE;
    // The number of this request, under which its loading cover is shown and hidden.
    int32_t key = 0;
    DelegateOnReceive onReceive;
    DelegateOnSuccess onSuccess;
    // Already wrapped by Once, so the routine, ExecuteError and a message box can each hold it
    // without a second run.
    DelegateOnFail onFail;
};

NetworkManager::NetworkManager() = default;

NetworkManager::~NetworkManager() {
    // Replaced by a restart (or gone with the process): what is in flight is no longer anyone's.
    for (const auto& r : _listUseRequest) r->Abort();
    // A routine that finds its client gone returns before its own Hide, so covers still held for
    // unanswered requests have to be taken down here or they would stay on screen.
    if (CoverManager* cover = CoverManager::TryGet()) {
        for (int32_t key : heldKeys_) cover->Hide(CoverKey(static_cast<E_Network>(key)));
    }
}

int32_t NetworkManager::uid() const {
    // A present player decides even when its uid is invalid. The uid_ stored from the VERIFY reply
    // counts only while there is no player.
    if (UserInfo* p = Player()) return p->uid();
    return uid_;
}

bool NetworkManager::isValidUID() const { return IsValidId(uid()); }

// Gives 0 while the server's version is below CONFIG_VERSION_FOR_UPDATE, whatever the flag says.
// From that version on, equality included, a positive flag gives 1 and a zero or negative one
// gives 2.
int8_t NetworkManager::ForceUpdateFor(int32_t serverVersion, int32_t serverForceUpdate) {
    if (serverVersion < CONFIG_VERSION_FOR_UPDATE) return 0;
    return serverForceUpdate <= 0 ? 2 : 1;
}

// The path is relative and is appended to the server's base URL when sending. The uid appears only
// in the user paths: USER_UPDATE with uid 17 gives "user/17/update", while GAME_END gives
// "game/end" and carries the uid in its body.
std::string NetworkManager::GetURI(E_Packet packet, int32_t uid) {
    const std::string user = "user/" + std::to_string(uid);
    switch (packet) {
        case E_Packet::VERIFY: return std::string(CATEGORY_AUTH) + "/verify";
        case E_Packet::CONFIG: return "config";
        case E_Packet::USER: return user;
        case E_Packet::AUTH_TAG: return std::string(CATEGORY_AUTH) + "/tag";
        case E_Packet::GAME_END: return "game/end";
        case E_Packet::SHOP: return "shop";
        case E_Packet::SHOP_BUY_COIN: return "shop/buy/coin";
        case E_Packet::USER_UPDATE: return user + "/update";
        case E_Packet::GAME_END_BONUS: return "game/end_bonus";
        case E_Packet::GAME_AD_REWARD: return "game/ad_reward";
        case E_Packet::SHOP_EXCHANGE: return "shop/exchange";
        case E_Packet::GAME_CHALLENGE: return "game/challenge";
        case E_Packet::USER_POST_LIST: return user + "/post/list";
        case E_Packet::USER_POST_GET: return user + "/post/get";
        case E_Packet::USER_DAILY: return user + "/daily";
        case E_Packet::USER_NACHO: return user + "/nacho";
        case E_Packet::USER_SPIN: return user + "/spin";
        default: return "";
    }
}

// The longer delay holds only while a level scene exists and is showing; having no level scene at
// all counts as the short case.
float NetworkManager::GetLoadingPopupDelay() {
    const auto& level = services::StartupServices::Get().levelScene;
    return level && level->IsShow() ? 3.0f : 0.5f;
}

// ---- sending ----

void NetworkManager::SendAndWaitPacket(std::string strData, E_Packet packet, DelegateOnReceive onReceive,
                                       DelegateOnSuccess onSuccess, DelegateOnFail onFail, bool bShowLoading) {
    // Token packets skip this test, because the request that fetches a new token would otherwise
    // wait for that token. For the others the body and callbacks are moved away, so nothing below
    // may run on this path.
    if (!AccessToken::IsAccessTokenPacket(packet) && AccessToken::Instance()->IsExpire()) {
        AccessToken::Instance()->SavePacketAndRequestAccesToken(std::move(strData), packet, std::move(onReceive),
                                                                std::move(onSuccess), std::move(onFail));
        return;
    }
    auto pending = std::make_shared<Pending>();
    // The uid for the path is read at this moment, not when the body was built. A send that is
    // refused still returns a request, already aborted, so the code below needs no special case.
    pending->request = SendPacketToServer(strData, GetURI(packet, uid()), packet);
    pending->packet = packet;
    // Taken before the counter moves on, so requests in flight have different keys and one reply
    // does not hide another's cover.
    pending->key = _nNetworkLoading;
    pending->onReceive = std::move(onReceive);
    pending->onSuccess = std::move(onSuccess);
    pending->onFail = Once(std::move(onFail));
    if (bShowLoading) {
        if (CoverManager* cover = CoverManager::Instance()) {
            cover->ShowDelay(CoverKey(static_cast<E_Network>(pending->key)), true, GetLoadingPopupDelay());
            // Remembered so that the destructor can hide the cover if the reply is never handled.
            heldKeys_.push_back(pending->key);
        }
    }
    // Wraps at the top, in unsigned arithmetic.
    _nNetworkLoading = static_cast<int32_t>(static_cast<uint32_t>(_nNetworkLoading) + 1u);
    // The routine gets only a weak reference, so a waiting request does not keep a replaced client
    // alive. This needs the manager to be owned by a shared_ptr; otherwise the reference is empty
    // and the routine ends without calling back.
    RoutineHost::Start(WaitForResponseRoutine(weak_from_this(), std::move(pending)));
}

// Reuses the request that has been in the pool longest and creates one only when the pool is
// empty. The pool is filled by the reply routine, so it grows no larger than the number of
// requests that were in flight together.
std::shared_ptr<net::HttpRequest> NetworkManager::GetHttpRequest(const std::string& strURI) {
    std::shared_ptr<net::HttpRequest> request;
    if (_listAvailableRequest.empty()) {
        request = net::HttpRequest::Create();
    } else {
        request = _listAvailableRequest.front();
        _listAvailableRequest.erase(_listAvailableRequest.begin());
        // A pooled request still holds its previous exchange, which must be cleared before new
        // headers and a new body are set.
        request->Reset();
    }
    request->SetUrl(strURI);
    return request;
}

std::shared_ptr<net::HttpRequest> NetworkManager::SendPacketToServer(const std::string& strData, const std::string& strURI,
                                                                     E_Packet packet) {
    std::shared_ptr<net::HttpRequest> request = GetHttpRequest(GameConfig::gameServerURL + strURI);
    _listUseRequest.push_back(request);
    request->AddHeader("Content-Type", "application/json");
    // SendAndWaitPacket has already turned away an expired token, so the one read here is current
    // at the time of sending. VERIFY and the like go without the header because they are what
    // obtains it.
    if (!AccessToken::IsAccessTokenPacket(packet)) request->AddHeader("Authorization", AccessToken::Instance()->GetToken());
    request->SetMethod(net::HttpMethod::Post);
    request->SetBody(strData);
    const NetworkEnvironment& env = GetNetworkEnvironment();
    // The hook runs before the client is looked at, so it also sees packets that then fail for
    // want of one. Its last argument tells whether the request carries the Authorization header.
    if (env.onSend) env.onSend(packet, request->url(), !AccessToken::IsAccessTokenPacket(packet));
    net::HttpClient* http = env.http;
    if (!http || !http->Send(request)) {
        // No client to send on: the request ends as a transport failure, through the same routine.
        log::Error("NetworkManager: no HTTP client; " + std::string(EnumToName(packet)) + " is not sent");
        request->Abort();
    }
    return request;
}

// Both parameters are taken by value because the coroutine's frame outlives the call; references
// would dangle after the first wait. The order afterwards matters: bookkeeping first, then the
// reply, then one callback, then the restart box.
Routine NetworkManager::WaitForResponseRoutine(std::weak_ptr<NetworkManager> self, std::shared_ptr<Pending> pending) {
    while (!pending->request->isDone()) co_await WaitForNextFrame{};
    // This strong reference is held to the end of the routine, so a callback that replaces the
    // client cannot destroy it while its members are still in use below.
    std::shared_ptr<NetworkManager> client = self.lock();
    // A client a restart replaced hands nothing on: its callbacks belong to a scene that is gone.
    if (!client || client != Instance()) co_return;

    // The cover goes before any callback or message box, so neither opens underneath it. The call
    // is made for requests sent without a cover as well, since the key belongs to this request
    // alone.
    if (CoverManager* cover = CoverManager::TryGet()) cover->Hide(CoverKey(static_cast<E_Network>(pending->key)));
    std::erase(client->heldKeys_, pending->key);
    std::erase(client->_listUseRequest, pending->request);
    // The search keeps a request from entering the pool twice, which would hand one object to two
    // sends.
    if (std::find(client->_listAvailableRequest.begin(), client->_listAvailableRequest.end(), pending->request) ==
        client->_listAvailableRequest.end())
        client->_listAvailableRequest.push_back(pending->request);

    const net::HttpState state = pending->request->state();
    const bool transportFailed = state == net::HttpState::NetworkError || state == net::HttpState::Aborted ||
                                 state == net::HttpState::TimedOut;
    // The body is copied: the request object goes back to the pool and may be reused by a callback.
    const std::string text = transportFailed ? std::string() : pending->request->body();
    // An empty body counts as no answer even when the transfer succeeded. The reader is not called
    // in either case, so the change marks of a goods packet stay set and travel with a later body.
    if (transportFailed || text.empty()) {
        if (transportFailed) {
            log::Warning("NetworkManager: " + std::string(EnumToName(pending->packet)) + " " +
                         net::HttpStateName(state) + ": " + pending->request->errorText());
        }
        client->ExecuteError(pending->packet, ERROR_TRANSPORT, pending->onFail);
    } else {
        // APPLIED leads to onSuccess and FAILED to onFail. The remaining result, FAIL_TAKEN, runs
        // nothing here, because ExecuteError has already run the callback or given it to a box. A
        // packet without a reader succeeds on any non-empty body.
        const E_Receive r = pending->onReceive ? pending->onReceive(text, pending->packet, pending->onFail) : E_Receive::APPLIED;
        if (r == E_Receive::APPLIED) {
            if (pending->onSuccess) pending->onSuccess();
        } else if (r == E_Receive::FAILED) {
            if (pending->onFail) pending->onFail();
        }
    }
    // The restart box goes up last, over anything the failure callback opened.
    if (client->restartPending_ && !client->restartShown_) client->ShowRestartBox();
}

// ---- errors ----

void NetworkManager::ShowMessage(int32_t stringId, DelegateOnFail action) {
    // Behind an open restart box nothing else is shown: the restart must happen.
    if (restartPending_) return;
    const auto& boxes = services::StartupServices::Get().messageBoxes;
    // Returning here drops the action without running it, so a caller with a callback to deliver
    // has to check for the box service first, as ExecuteError does.
    if (!boxes) return;
    services::MessageBoxRequest box;
    box.stringId = stringId;
    // OK and close get copies of the same action; it runs once for both only because the callback
    // was wrapped by Once beforehand.
    box.onOk = action;
    box.onClose = action;
    boxes->Show(std::move(box));
}

void NetworkManager::ShowRestartBox() {
    // Set before anything can return, so the box is attempted once per client, however many
    // replies report the restart code.
    restartShown_ = true;
    const auto& boxes = services::StartupServices::Get().messageBoxes;
    if (!boxes) return;
    services::MessageBoxRequest box;
    box.stringId = STRING_RESTART;
    // Both ways of leaving the box restart, and Once limits that to a single reconnect. The
    // reconnect hook is looked up when the box is answered, not when it opens.
    auto restart = Once([] {
        if (const auto& reconnect = GetNetworkEnvironment().reconnect) reconnect();
    });
    box.onOk = restart;
    box.onClose = restart;
    boxes->Show(std::move(box));
}

// The result says who owns the failure callback. True means it was run here or passed to a box;
// false means the caller still has to run it, which the readers report as FAILED. For example,
// code 1008 on GAME_END shows a box and returns false, while code 1015 shows a box, runs onFail
// and returns true.
bool NetworkManager::ExecuteError(E_Packet packet, int32_t nErrorCode, const DelegateOnFail& onFail) {
    const int32_t c = nErrorCode;
    if (c == ERROR_RESTART) {
        // Shown by the reply routine once the failure callback has run, so nothing it opens covers it.
        restartPending_ = true;
        return false;
    }
    if (c >= 1006 && c <= 1012) {
        ShowMessage(STRING_REQUEST_FAILED, nullptr);
        return false;
    }
    if (c == ERROR_GOODS) {
        ShowMessage(STRING_GOODS_ADJUSTED, nullptr);
        return false;
    }
    // These codes only add a message and then fall through, so the failure callback is still dealt
    // with below.
    if (c == 1015) ShowMessage(STRING_BUSY, nullptr);
    if (c == 1016) ShowMessage(STRING_RESULT_NOT_SAVED, nullptr);
    if (c == 1017) ShowMessage(STRING_NOT_CHECKED, nullptr);
    if (c == 1018 || c == 1019) ShowMessage(STRING_150010, nullptr);
    // The last branch takes the failure callback.
    if (IsLastBranchPacket(packet) && c >= 1 && !restartPending_ && services::StartupServices::Get().messageBoxes) {
        ShowMessage(STRING_NETWORK_ERROR, onFail);
    } else if (onFail) {
        onFail();
    }
    return true;
}

// True means that the code was an error, not that the callback was taken; the result of
// ExecuteError is not passed on. Codes of zero and below are successes.
bool NetworkManager::CheckError(int32_t nErrorCode, E_Packet packet, const DelegateOnFail& onFail) {
    if (nErrorCode <= 0) return false;
    ExecuteError(packet, nErrorCode, onFail);
    return true;
}

// Replaces the phone's goods with the server's for the two codes that call for it. The result is
// false for those codes even when no user record came and nothing was replaced, so false alone
// does not prove that the data changed.
bool NetworkManager::CheckGoodsPacket(int32_t code, const GoodsRes& reply, bool withArrays) {
    if (code != ERROR_GOODS && code != ERROR_RESTART) return true;
    // An absent record is distinct from one full of zeros, so a bare error code cannot wipe the
    // player's balance.
    if (!reply.user) {
        log::Warning("NetworkManager: error " + std::to_string(code) + " without the server's user record; the phone's goods stay");
        return false;
    }
    if (const auto& update = GetNetworkEnvironment().updateServerData) update(reply, withArrays);
    return false;
}

// Goods are settled first, then the challenge record if the reply has one. The flag passed on is
// false when it accompanies a goods correction and true when the challenge itself was the error.
bool NetworkManager::CheckGoodsPacketWithChallenge(int32_t code, const GoodsRes& reply) {
    const bool unchanged = CheckGoodsPacket(code, reply, true);
    const auto& update = GetNetworkEnvironment().updateChallenge;
    if (!reply.challenge || !update) return unchanged;
    // The user record is checked again because CheckGoodsPacket also returns false when it had
    // none to apply.
    if (!unchanged && reply.user) {
        update(*reply.challenge, false);
    } else if (code == ERROR_CHALLENGE) {
        update(*reply.challenge, true);
    }
    return unchanged;
}

// ---- replies ----

bool NetworkManager::ReadReply(const std::string& text, E_Packet packet, auto& record) {
    // The record's type decides which fields are read; the packet only labels the logs and keeps
    // the VERIFY text out. On failure the record is back at its defaults, so no half-read values
    // remain.
    if (TryGetPacketFromString(text, record)) return true;
    // The VERIFY reply carries the token: its text stays out of the crash log.
    const std::string shown = packet == E_Packet::VERIFY ? std::string() : text.substr(0, 2048);
    // The Korean text says that a parsing error occurred; at most the first 2048 bytes of the
    // reply follow it.
    if (const auto& crash = GetNetworkEnvironment().crashLog) crash("파싱 에러 발생!!!! [" + shown + "]");
    log::Warning("NetworkManager: the " + std::string(EnumToName(packet)) + " reply is not its record");
    return false;
}

NetworkManager::E_Receive NetworkManager::OnConfig(const std::string& text, const DelegateOnFail& onFail) {
    ConfigRes res;
    if (!ReadReply(text, E_Packet::CONFIG, res)) return E_Receive::FAILED;
    // The pattern shared by the login readers: FAIL_TAKEN when ExecuteError dealt with the
    // callback, FAILED when the routine still has to run it. The update setting stays as it was.
    if (res.error > 0) return ExecuteError(E_Packet::CONFIG, res.error, onFail) ? E_Receive::FAIL_TAKEN : E_Receive::FAILED;
    if (const auto& set = GetNetworkEnvironment().setForceUpdate) set(ForceUpdateFor(res.config.version, res.config.force_update));
    return E_Receive::APPLIED;
}

NetworkManager::E_Receive NetworkManager::OnVerify(const std::string& text, const DelegateOnFail& onFail) {
    VerifyRes res;
    if (!ReadReply(text, E_Packet::VERIFY, res)) return E_Receive::FAILED;
    if (res.error > 0) return ExecuteError(E_Packet::VERIFY, res.error, onFail) ? E_Receive::FAIL_TAKEN : E_Receive::FAILED;
    // A token that cannot be read makes the VERIFY a failure: no later packet could be sent with it.
    if (!AccessToken::Instance()->SetData(res.access_token)) return E_Receive::FAILED;
    // Stored only after the token was accepted and before the listener runs, so uid() can already
    // answer with it there if no player exists yet.
    uid_ = res.uid;
    // The listener gets the raw text, not the parsed record, and can read fields that VerifyRes
    // does not have.
    if (const auto& deliver = GetNetworkEnvironment().onLoginReply) deliver(E_Packet::VERIFY, text);
    return E_Receive::APPLIED;
}

NetworkManager::E_Receive NetworkManager::OnUser(const std::string& text, const DelegateOnFail& onFail) {
    UserRes res;
    if (!ReadReply(text, E_Packet::USER, res)) return E_Receive::FAILED;
    // Error codes are handled before the user record is examined, since an error reply may have
    // none and must still reach its message.
    if (res.error > 0) return ExecuteError(E_Packet::USER, res.error, onFail) ? E_Receive::FAIL_TAKEN : E_Receive::FAILED;
    // A success without the user record (or with no level) would reset the phone's player: a failure.
    if (!res.user || res.user->level < 1) {
        log::Warning("NetworkManager: the USER reply has no user record; it is not applied");
        return E_Receive::FAILED;
    }
    if (const auto& deliver = GetNetworkEnvironment().onLoginReply) deliver(E_Packet::USER, text);
    return E_Receive::APPLIED;
}

// Reads the replies of all packets outside the login. On success the goods in the reply are not
// applied; only an error can bring the server's values onto the phone, depending on the packet.
NetworkManager::E_Receive NetworkManager::OnFrame(const std::string& text, E_Packet packet, const DelegateOnFail& onFail,
                                                  bool automaticUpdate) {
    GoodsRes res;
    if (!ReadReply(text, packet, res)) return E_Receive::FAILED;
    if (res.error <= 0) return E_Receive::APPLIED;
    // For ERROR_GOODS and ERROR_RESTART this returns false without touching onFail. The server's
    // goods are therefore in place below before the routine runs the callback.
    const bool taken = ExecuteError(packet, res.error, onFail);
    const NetworkEnvironment& env = GetNetworkEnvironment();
    switch (packet) {
        case E_Packet::GAME_END:
            CheckGoodsPacket(res.error, res, true);
            if (env.setIsError) env.setIsError();
            break;
        case E_Packet::GAME_CHALLENGE:
            CheckGoodsPacketWithChallenge(res.error, res);
            if (env.setIsError) env.setIsError();
            break;
        case E_Packet::GAME_END_BONUS:
            // The arrays are left out because the GAME_END_BONUS body sends none either; only the
            // user record is corrected.
            CheckGoodsPacket(res.error, res, false);
            if (env.setIsError) env.setIsError();
            break;
        case E_Packet::GAME_AD_REWARD: CheckGoodsPacket(res.error, res, true); break;
        case E_Packet::USER_UPDATE:
            // Only the update without callbacks accepts the server's goods. After an error on the
            // spending form the phone's goods stay as they are.
            if (automaticUpdate) CheckGoodsPacket(res.error, res, true);
            break;
        default: break;
    }
    return taken ? E_Receive::FAIL_TAKEN : E_Receive::FAILED;
}

// ---- packets ----

void NetworkManager::Config(DelegateOnSuccess onSuccess, DelegateOnFail onFail) {
    std::weak_ptr<NetworkManager> self = weak_from_this();
    // ConfigReq is sent with its defaults, so the server sees device "android" and version 42.
    SendAndWaitPacket(json::Write(ConfigReq{}), E_Packet::CONFIG,
                      [self](const std::string& text, E_Packet, const DelegateOnFail& fail) {
                          auto c = self.lock();
                          // With the client gone the answer is FAIL_TAKEN, which makes neither
                          // callback run.
                          return c ? c->OnConfig(text, fail) : E_Receive::FAIL_TAKEN;
                      },
                      std::move(onSuccess), std::move(onFail), true);
}

void NetworkManager::Verify(DelegateOnSuccess onSuccess, DelegateOnFail onFail) {
    VerifyReq req;
    // Without this hook the id fields go out empty, while device and verify_type keep their
    // "android" defaults.
    if (const auto& facts = GetNetworkEnvironment().verifyFacts) {
        const VerifyFacts f = facts();
        req.device_id = f.deviceId;
        req.facebook_id = f.facebookId;
        req.verify_id = f.verifyId;
        req.ad_id = NormaliseAdId(f.adId);
        req.af_id = f.afId;
    }
    req.client_time = AppEventUtil::unixLocalTime();
    std::weak_ptr<NetworkManager> self = weak_from_this();
    SendAndWaitPacket(json::Write(req), E_Packet::VERIFY,
                      [self](const std::string& text, E_Packet, const DelegateOnFail& fail) {
                          auto c = self.lock();
                          return c ? c->OnVerify(text, fail) : E_Receive::FAIL_TAKEN;
                      },
                      std::move(onSuccess), std::move(onFail), true);
}

void NetworkManager::User(DelegateOnSuccess onSuccess, DelegateOnFail onFail) {
    std::weak_ptr<NetworkManager> self = weak_from_this();
    SendAndWaitPacket(json::Write(UserReq{}), E_Packet::USER,
                      [self](const std::string& text, E_Packet, const DelegateOnFail& fail) {
                          auto c = self.lock();
                          return c ? c->OnUser(text, fail) : E_Receive::FAIL_TAKEN;
                      },
                      std::move(onSuccess), std::move(onFail), true);
}

// Fills everything but the goods arrays, which the callers add. The coin field carries whatever is
// passed in: the automatic update gives the current balance, the other form its nSpendedCoin.
// Without a player the level is 1 and the credit 0.
UserUpdateReq NetworkManager::GetUserUpdateReq(int32_t nSpendedCoin, int32_t nRoom) {
    UserUpdateReq req;
    UserInfo* p = Player();
    req.level = p ? p->currentLevel() : 1;
    req.room = nRoom;
    req.credit = p ? p->GetCreditCard() : 0;
    req.coin = nSpendedCoin;
    req.life_time = LifeTime();
    return req;
}

void NetworkManager::SendGoodsPacket(E_Packet packet, std::string body, UpdateUserLocalData::SentMarks marks, bool clearMarks,
                                     DelegateOnSuccess onSuccess, DelegateOnFail onFail, bool bShowLoading,
                                     bool automaticUpdate) {
    std::weak_ptr<NetworkManager> self = weak_from_this();
    // Shared because the reader is stored in a copyable function; its copies then refer to one
    // snapshot instead of duplicating it.
    auto sent = std::make_shared<UpdateUserLocalData::SentMarks>(std::move(marks));
    SendAndWaitPacket(std::move(body), packet,
                      [self, sent, clearMarks, automaticUpdate](const std::string& text, E_Packet p, const DelegateOnFail& fail) {
                          auto c = self.lock();
                          if (!c) return E_Receive::FAIL_TAKEN;
                          // A body answered the request: the marks it carried go, also when the body is
                          // an error or not JSON; a key marked again since stays marked.
                          if (clearMarks) {
                              // The player is looked up when the reply arrives, so a player
                              // removed in the meantime is simply skipped.
                              if (UserInfo* player = Player()) player->updateLocalData.Reset(*sent);
                          }
                          return c->OnFrame(text, p, fail, automaticUpdate);
                      },
                      std::move(onSuccess), std::move(onFail), bShowLoading);
}

void NetworkManager::UserUpdate() {
    UserInfo* p = Player();
    // The room field is 1 once the living room is extended and 0 before that or without a player.
    UserUpdateReq req = GetUserUpdateReq(p ? p->GetCoin() : 0, p && p->isExtendedLivingroom() ? 1 : 0);
    ChangedGoods goods = ReadChangedGoods();
    req.item = std::move(goods.item);
    req.booster = std::move(goods.booster);
    req.deco = std::move(goods.deco);
    SendGoodsPacket(E_Packet::USER_UPDATE, json::Write(req), std::move(goods.marks), true, nullptr, nullptr, false, true);
}

// Sends the room field as 1 regardless of the player's state, and reports the outcome through its
// callbacks.
void NetworkManager::UserUpdate(int32_t nSpendedCoin, DelegateOnSuccess onSuccess, DelegateOnFail onFail) {
    UserUpdateReq req = GetUserUpdateReq(nSpendedCoin, 1);
    ChangedGoods goods = ReadChangedGoods();
    req.item = std::move(goods.item);
    req.booster = std::move(goods.booster);
    req.deco = std::move(goods.deco);
    SendGoodsPacket(E_Packet::USER_UPDATE, json::Write(req), std::move(goods.marks), true, std::move(onSuccess),
                    std::move(onFail), false, false);
}

bool NetworkManager::CheckSendable(E_Packet packet, const DelegateOnFail& onFail) const {
    // On the refused path onFail runs before the calling packet method returns, so the caller's
    // state must be ready for it by then.
    if (isValidUID()) return true;
    // Nothing leaves the phone. The failure runs at once, without a message: a caller that holds the
    // cover or waits for an answer (the paid skip, the challenge clear) goes on instead of freezing.
    log::Warning("NetworkManager: " + std::string(EnumToName(packet)) + " is not sent: no valid server user id");
    if (onFail) onFail();
    return false;
}

// Reports a level's result with the changed goods. With a credit balance of 120 and a reward of 40
// the body has credit 160 and reward 40, while coin is the present balance. No loading cover is
// shown.
void NetworkManager::GameEnd(bool bSuccess, int32_t nBonus, int32_t nReward, DelegateOnSuccess onSuccess,
                             DelegateOnFail onFail) {
    if (!CheckSendable(E_Packet::GAME_END, onFail)) return;
    UserInfo* p = Player();
    GameEndReq req;
    req.uid = uid();
    req.level = p ? p->currentLevel() : 1;
    req.coin = p ? p->GetCoin() : 0;
    // The reward travels as earned; the phone adds it to its own balance later.
    req.credit = Plus(p ? p->GetCreditCard() : 0, nReward);
    req.success = bSuccess;
    req.reward = nReward;
    req.bonus = nBonus;
    ChangedGoods goods = ReadChangedGoods();
    req.item = std::move(goods.item);
    req.booster = std::move(goods.booster);
    req.deco = std::move(goods.deco);
    SendGoodsPacket(E_Packet::GAME_END, json::Write(req), std::move(goods.marks), true, std::move(onSuccess),
                    std::move(onFail), false, false);
}

void NetworkManager::GameChallenge(int32_t nReward, DelegateOnSuccess onSuccess, DelegateOnFail onFail) {
    if (!CheckSendable(E_Packet::GAME_CHALLENGE, onFail)) return;
    UserInfo* p = Player();
    GameChallengeReq req;
    req.uid = uid();
    req.step = p ? p->challengeInfo.step() : 1;
    req.client_time = ChallengeInfo::GetClilentTime();
    // As in GameEnd, the credit already includes the reward, clamped at the int32 limits; the
    // player's own balance is not changed here.
    req.credit = Plus(p ? p->GetCreditCard() : 0, nReward);
    req.reward = nReward;
    ChangedGoods goods = ReadChangedGoods();
    req.item = std::move(goods.item);
    req.booster = std::move(goods.booster);
    req.deco = std::move(goods.deco);
    SendGoodsPacket(E_Packet::GAME_CHALLENGE, json::Write(req), std::move(goods.marks), true, std::move(onSuccess),
                    std::move(onFail), true, false);
}

void NetworkManager::GameEndBonus(int32_t nReward, int32_t nSkip, DelegateOnSuccess onSuccess, DelegateOnFail onFail) {
    if (!CheckSendable(E_Packet::GAME_END_BONUS, onFail)) return;
    UserInfo* p = Player();
    GameEndBonusReq req;
    req.uid = uid();
    req.level = p ? p->currentLevel() : 1;
    req.coin = p ? p->GetCoin() : 0;
    req.credit = p ? p->GetCreditCard() : 0;
    // A skip value of 1 cancels the reward: nReward 50 is sent as 0, and with nSkip 0 it stays 50.
    // Unlike GameEnd, the credit above is the plain balance without the reward.
    req.reward = nSkip == 1 ? 0 : nReward;
    req.skip = nSkip;
    // The body has no change-set arrays, so no marks are passed or cleared; pending changes wait
    // for a packet that carries them.
    SendGoodsPacket(E_Packet::GAME_END_BONUS, json::Write(req), {}, false, std::move(onSuccess), std::move(onFail), false,
                    false);
}

void NetworkManager::GameADReward() {
    if (!CheckSendable(E_Packet::GAME_AD_REWARD, nullptr)) return;
    GameADRewardReq req;
    req.uid = uid();
    // There are no callbacks, so the outcome shows only through the error messages and a possible
    // goods correction in OnFrame.
    SendGoodsPacket(E_Packet::GAME_AD_REWARD, json::Write(req), {}, false, nullptr, nullptr, true, false);
}

// The general form for a body built by the caller. It does not check the uid and clears no change
// marks, so goods arrays sent this way remain marked as changed. The reply is read by OnFrame,
// which looks at the goods fields only on an error.
void NetworkManager::SendPacket(E_Packet packet, std::string body, DelegateOnSuccess onSuccess, DelegateOnFail onFail,
                                bool bShowLoading, bool automaticUpdate) {
    std::weak_ptr<NetworkManager> self = weak_from_this();
    SendAndWaitPacket(std::move(body), packet,
                      [self, automaticUpdate](const std::string& text, E_Packet p, const DelegateOnFail& fail) {
                          auto c = self.lock();
                          return c ? c->OnFrame(text, p, fail, automaticUpdate) : E_Receive::FAIL_TAKEN;
                      },
                      std::move(onSuccess), std::move(onFail), bShowLoading);
}

}  // namespace mw
