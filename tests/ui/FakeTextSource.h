#pragma once
// A string table for tests: rows of Korean, English and Japanese text, loaded when told.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ui/localization/LocalizationManager.h"
#include "ui/localization/TextSource.h"

namespace mw::test {

class FakeTextSource : public TextSource {
public:
    struct Row {
        std::string korean, english, japanese;
    };
    bool loaded = true;
    std::map<int32_t, Row> rows;
    mutable std::vector<std::pair<int32_t, int32_t>> asked;  // (id, language)

    bool IsLoaded() const override { return loaded; }
    std::optional<std::string> GetLocalString(int32_t id, int32_t lang) const override {
        asked.emplace_back(id, lang);
        auto it = rows.find(id);
        if (it == rows.end()) return std::nullopt;
        if (lang == language::Japanese) return it->second.japanese;
        if (lang == language::Korean) return it->second.korean;
        return it->second.english;
    }

    // A fresh source with the rows the framework's own boxes use (a test installs it for its length).
    static std::shared_ptr<FakeTextSource> Make() {
        auto s = std::make_shared<FakeTextSource>();
        s->rows[1] = {"확인", "OK", "確認"};
        s->rows[2] = {"취소", "Cancel", "キャンセル"};
        s->rows[3] = {"재시도", "Retry", "再試行"};
        s->rows[9] = {"게임을 종료하시겠습니까?", "Do you want to quit the game?", "ゲームを終了しますか？"};
        s->rows[11] = {"로그인에 실패했습니다.", "Sign-in failed.", "ログインに失敗しました。"};
        s->rows[12] = {"업데이트가 필요합니다.", "An update is required.", "アップデートが必要です。"};
        s->rows[13] = {"새 버전이 있습니다.", "A new version is available.", "新しいバージョンがあります。"};
        s->rows[130000] = {"네트워크 오류", "Network error", "ネットワークエラー"};
        return s;
    }
};

}  // namespace mw::test
