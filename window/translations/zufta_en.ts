<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US" sourcelanguage="ru_RU">
<context>
    <name>TMainWindow</name>
    <message>
        <source>Карточная игра &quot;Зуфта&quot;</source>
        <translation>Card game &quot;Zufta&quot;</translation>
    </message>
    <message>
        <source>Вы:</source>
        <translation>You:</translation>
    </message>
    <message>
        <source>Компьютер:</source>
        <translation>Computer:</translation>
    </message>
    <message>
        <source>Ваши очки:</source>
        <translation>Your points:</translation>
    </message>
    <message>
        <source>Очки компьютера:</source>
        <translation>Computer&apos;s points:</translation>
    </message>
    <message>
        <source>Колода:</source>
        <translation>Deck:</translation>
    </message>
    <message>
        <source>Туров сыграно:</source>
        <translation>Tours played:</translation>
    </message>
    <message>
        <source>Ваших побед:</source>
        <translation>Your wins:</translation>
    </message>
    <message>
        <source>Побед компа:</source>
        <translation>Computer&apos;s wins:</translation>
    </message>
    <message>
        <source>Взять карту</source>
        <translation>Take a card</translation>
    </message>
    <message>
        <source>Строка состояния</source>
        <translation>Status bar</translation>
    </message>
    <message>
        <source>Перевод хода</source>
        <translation>Pass the move</translation>
    </message>
    <message>
        <source>Следующий тур</source>
        <translation>Next tour</translation>
    </message>
    <message>
        <source>Карточный стол</source>
        <translation>Card table</translation>
    </message>
    <message>
        <source>Главное меню</source>
        <translation>Main menu</translation>
    </message>
    <message>
        <source>Игра</source>
        <translation>Game</translation>
    </message>
    <message>
        <source>Выход</source>
        <translation>Exit</translation>
    </message>
    <message>
        <source>Опции</source>
        <translation>Options</translation>
    </message>
    <message>
        <source>Автоматический перевод хода</source>
        <translation>Pass the move automatically</translation>
    </message>
    <message>
        <source>Автоматический перевод тура</source>
        <translation>Next tour automatically</translation>
    </message>
    <message>
        <source>Показывать сообщения</source>
        <translation>Show messages</translation>
    </message>
    <message>
        <source>Помощь</source>
        <translation>Help</translation>
    </message>
    <message>
        <source>О программе</source>
        <translation>About</translation>
    </message>
    <message>
        <source>Правила игры</source>
        <translation>Rules of the game</translation>
    </message>
    <message>
        <source>Автор этой программы - Вельдар<byte value="xd"/>
Версия - </source>
        <translation>The author of this program - Veldar<byte value="xd"/>
Version - </translation>
    </message>
    <message>
        <source>Результат</source>
        <translation>Result</translation>
    </message>
    <message>
        <source>шестёрка</source>
        <translation>six</translation>
    </message>
    <message>
        <source>семёрка</source>
        <translation>seven</translation>
    </message>
    <message>
        <source>восьмёрка</source>
        <translation>eight</translation>
    </message>
    <message>
        <source>девятка</source>
        <translation>nine</translation>
    </message>
    <message>
        <source>десятка</source>
        <translation>ten</translation>
    </message>
    <message>
        <source>валет</source>
        <translation>jack</translation>
    </message>
    <message>
        <source>дама</source>
        <translation>queen</translation>
    </message>
    <message>
        <source>король</source>
        <translation>king</translation>
    </message>
    <message>
        <source>туз</source>
        <translation>ace</translation>
    </message>
    <message>
        <source>пик</source>
        <translation>spades</translation>
    </message>
    <message>
        <source>червей</source>
        <translation>hearts</translation>
    </message>
    <message>
        <source>бубён</source>
        <translation>diamonds</translation>
    </message>
    <message>
        <source>треф</source>
        <translation>clubs</translation>
    </message>
    <message numerus="yes">
        <source>%n очков</source>
        <translation>
            <numerusform>%n point</numerusform>
            <numerusform>%n points</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Колода: %n карт рубашкой вверх</source>
        <translation>
            <numerusform>Deck: %n card face down</numerusform>
            <numerusform>Deck: %n cards face down</numerusform>
        </translation>
    </message>
    <message>
        <source>нет карт</source>
        <translation>no cards</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <comment>a side of the table and what it holds</comment>
        <translation>%1: %2</translation>
    </message>
    <message>
        <source>%1 %2</source>
        <comment>a card: its rank, then its suit</comment>
        <translation>%1 of %2</translation>
    </message>
    <message>
        <source>%1. %2.</source>
        <comment>the player&apos;s hand, then the computer&apos;s</comment>
        <translation>%1. %2.</translation>
    </message>
    <message>
        <source>Вы</source>
        <translation>You</translation>
    </message>
    <message>
        <source>Компьютер</source>
        <translation>Computer</translation>
    </message>
    <message>
        <source>Вам: %1, %2.</source>
        <comment>a card dealt to the player</comment>
        <translation>You: %1, %2.</translation>
    </message>
    <message>
        <source>Компьютеру: %1, %2.</source>
        <comment>a card the computer drew</comment>
        <translation>Computer: %1, %2.</translation>
    </message>
    <message>
        <source>Поздравляем, вы победили!</source>
        <translation>Congratulations, you have won!</translation>
    </message>
    <message>
        <source>Увы, но вы проиграли!</source>
        <translation>Alas, you have lost!</translation>
    </message>
    <message>
        <source>Надо же, ничья??</source>
        <translation>Well now, a tie??</translation>
    </message>
    <message>
        <source>Карточная игра «Двадцать одно» против компьютера.</source>
        <translation>A card game of twenty-one against the computer.</translation>
    </message>
    <message>
        <source>Показать эту справку и выйти.</source>
        <translation>Show this help and exit.</translation>
    </message>
    <message>
        <source>Показать версию программы и выйти.</source>
        <translation>Show the program&apos;s version and exit.</translation>
    </message>
    <message>
        <source>Подсказка</source>
        <translation>Hints</translation>
    </message>
    <message>
        <source>нет прав на запись в общую папку</source>
        <translation>no rights to write to the shared folder</translation>
    </message>
    <message>
        <source>диск заполнен</source>
        <translation>the disk is full</translation>
    </message>
    <message>
        <source>файл занят другой копией игры</source>
        <translation>the file is held by another copy of the game</translation>
    </message>
    <message>
        <source>Статистика сохранена только для вас: %1</source>
        <translation>Statistics saved for you only: %1</translation>
    </message>
    <message>
        <source>Взять: %1</source>
        <translation>Take: %1</translation>
    </message>
    <message>
        <source>Лучшая игра в туре: %1</source>
        <translation>Best play this tour: %1</translation>
    </message>
    <message>
        <source>файл защищён от изменений</source>
        <translation>the file is protected against changes</translation>
    </message>
    <message>
        <source>файловая система только для чтения</source>
        <translation>the file system is read-only</translation>
    </message>
    <message>
        <source>ошибка записи (%1)</source>
        <translation>a write error (%1)</translation>
    </message>
    <message>
        <source>Статистика не прочитана и не сохранена: %1</source>
        <translation>Statistics not read and not saved: %1</translation>
    </message>
    <message>
        <source>Статистика не прочитана, счёт начат заново</source>
        <translation>Statistics not read; counting starts again</translation>
    </message>
    <message>
        <source>Статистика не прочитана: файл отложен как %1, счёт начат заново</source>
        <translation>Statistics not read: the file is kept as %1; counting starts again</translation>
    </message>
    <message>
        <source>Тренировка</source>
        <translation>Training</translation>
    </message>
    <message>
        <source>Повтор раздачи %1, не в счёт</source>
        <translation>Deal %1 again, not counted</translation>
    </message>
    <message>
        <source>Верно: %1 — %2 против %3</source>
        <translation>Right: %1 — %2 against %3</translation>
    </message>
    <message>
        <source>взять</source>
        <translation>take</translation>
    </message>
    <message>
        <source>Лучше было взять: %1 против %2</source>
        <translation>Better to take: %1 against %2</translation>
    </message>
    <message>
        <source>Общая статистика не обновлена: %1</source>
        <translation>Shared statistics not updated: %1</translation>
    </message>
    <message>
        <source>Ваш файл статистики не изменён: %1</source>
        <translation>Your own statistics file was not changed: %1</translation>
    </message>
    <message>
        <source>Журнал туров: пропущено повреждённых строк: %1</source>
        <translation>Tour journal: damaged lines skipped: %1</translation>
    </message>
    <message numerus="yes">
        <source>%n побед подряд</source>
        <translation>
            <numerusform>%n win in a row</numerusform>
            <numerusform>%n wins in a row</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n поражений подряд</source>
        <translation>
            <numerusform>%n loss in a row</numerusform>
            <numerusform>%n losses in a row</numerusform>
        </translation>
    </message>
    <message>
        <source>нет</source>
        <comment>no streak: the last tour was a tie, or there was none</comment>
        <translation>none</translation>
    </message>
    <message>
        <source>нет решений</source>
        <translation>no decisions</translation>
    </message>
    <message>
        <source>%1 (%2 из %3)</source>
        <comment>the share of better decisions: the share, how many, of how many</comment>
        <translation>%1 (%2 of %3)</translation>
    </message>
    <message>
        <source>победа</source>
        <translation>win</translation>
    </message>
    <message>
        <source>поражение</source>
        <translation>loss</translation>
    </message>
    <message>
        <source>ничья</source>
        <translation>tie</translation>
    </message>
    <message>
        <source>Туров</source>
        <translation>Tours</translation>
    </message>
    <message>
        <source>Побед</source>
        <translation>Wins</translation>
    </message>
    <message>
        <source>Поражений</source>
        <translation>Losses</translation>
    </message>
    <message>
        <source>Ничьих</source>
        <translation>Ties</translation>
    </message>
    <message>
        <source>Доля побед</source>
        <translation>Win rate</translation>
    </message>
    <message>
        <source>Двадцать одно</source>
        <translation>Twenty-ones</translation>
    </message>
    <message>
        <source>Пары тузов</source>
        <translation>Pairs of aces</translation>
    </message>
    <message>
        <source>Текущая серия</source>
        <translation>Current streak</translation>
    </message>
    <message>
        <source>Самая длинная серия побед</source>
        <translation>Longest winning streak</translation>
    </message>
    <message>
        <source>Самая длинная серия поражений</source>
        <translation>Longest losing streak</translation>
    </message>
    <message>
        <source>Решения, верные по шансам</source>
        <translation>Better moves chosen</translation>
    </message>
    <message>
        <source>Побед упущено ошибками</source>
        <translation>Wins lost to mistakes</translation>
    </message>
    <message>
        <source>Эта сессия</source>
        <translation>This session</translation>
    </message>
    <message>
        <source>Всё время</source>
        <translation>All time</translation>
    </message>
    <message>
        <source>%1, %2: %3</source>
        <comment>a number of the statistics: its row, its column, the value</comment>
        <translation>%1, %2: %3</translation>
    </message>
    <message>
        <source>Время</source>
        <translation>Time</translation>
    </message>
    <message>
        <source>Раздача</source>
        <translation>Deal</translation>
    </message>
    <message>
        <source>Ваши карты</source>
        <translation>Your cards</translation>
    </message>
    <message>
        <source>Карты компьютера</source>
        <translation>Computer&apos;s cards</translation>
    </message>
    <message>
        <source>Исход</source>
        <translation>Outcome</translation>
    </message>
    <message>
        <source>Ошибки</source>
        <translation>Mistakes</translation>
    </message>
    <message>
        <source>Последние туры</source>
        <translation>Recent tours</translation>
    </message>
    <message>
        <source>Копировать номер раздачи</source>
        <translation>Copy the deal number</translation>
    </message>
    <message>
        <source>Сыграть эту раздачу ещё раз</source>
        <translation>Play this deal again</translation>
    </message>
    <message>
        <source>Экспорт…</source>
        <translation>Export…</translation>
    </message>
    <message>
        <source>Сбросить…</source>
        <translation>Reset…</translation>
    </message>
    <message>
        <source>Закрыть</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>Статистика</source>
        <translation>Statistics</translation>
    </message>
    <message>
        <source>Ваша игра</source>
        <translation>Your play</translation>
    </message>
    <message>
        <source>Все игроки этого компьютера</source>
        <translation>All players of this computer</translation>
    </message>
    <message>
        <source>Раздаёт в главном окне те же карты, что в выбранном туре</source>
        <translation>Deals the selected tour&apos;s cards again in the main window</translation>
    </message>
    <message>
        <source>%1 %2</source>
        <comment>a caption and its number</comment>
        <translation>%1 %2</translation>
    </message>
    <message>
        <source>Сбросить статистику</source>
        <translation>Reset the statistics</translation>
    </message>
    <message>
        <source>Сбросить вашу статистику?</source>
        <translation>Reset your statistics?</translation>
    </message>
    <message numerus="yes">
        <source>Будет очищен ваш журнал: %n туров со всеми картами и решениями. Ваши числа, серии, точность, график и список туров начнутся заново.</source>
        <translation>
            <numerusform>Your journal will be cleared: %n tour with all its cards and decisions. Your numbers, streaks, accuracy, chart and list of tours start again.</numerusform>
            <numerusform>Your journal will be cleared: %n tours with all their cards and decisions. Your numbers, streaks, accuracy, chart and list of tours start again.</numerusform>
        </translation>
    </message>
    <message>
        <source>Отметьте «Общую статистику тоже», чтобы обнулить и общие числа этого компьютера (туры, ваши победы и победы компьютера) для всех, кто на нём играет.</source>
        <translation>Tick “The shared statistics too” to set this computer&apos;s shared numbers (tours, your wins and the computer&apos;s wins) back to zero as well, for everyone who plays on it.</translation>
    </message>
    <message>
        <source>Общие числа этого компьютера (туры, ваши победы и победы компьютера) останутся как есть: у вас нет прав на их запись.</source>
        <translation>This computer&apos;s shared numbers (tours, your wins and the computer&apos;s wins) stay as they are: you may not write them.</translation>
    </message>
    <message>
        <source>Общую статистику тоже</source>
        <translation>The shared statistics too</translation>
    </message>
    <message>
        <source>Сбросить</source>
        <translation>Reset</translation>
    </message>
    <message>
        <source>Отмена</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Экспорт туров</source>
        <translation>Export the tours</translation>
    </message>
    <message>
        <source>Таблицы CSV (*.csv)</source>
        <translation>CSV tables (*.csv)</translation>
    </message>
    <message>
        <source>Туры не записаны в файл %1: %2</source>
        <translation>The tours were not written to %1: %2</translation>
    </message>
    <message>
        <source>График доли побед</source>
        <translation>Win rate chart</translation>
    </message>
    <message>
        <source>Доля побед по дням</source>
        <translation>Win rate by day</translation>
    </message>
    <message numerus="yes">
        <source>Доля побед по %n туров</source>
        <translation>
            <numerusform>Win rate by %n tour</numerusform>
            <numerusform>Win rate by %n tours</numerusform>
        </translation>
    </message>
    <message>
        <source>туры %1–%2</source>
        <translation>tours %1–%2</translation>
    </message>
    <message>
        <source>Ещё нет сыгранных туров</source>
        <translation>No tours played yet</translation>
    </message>
    <message>
        <source>%1: от %2 до %3, последняя %4; лучшая игра %5</source>
        <translation>%1: from %2 to %3, last %4; best play %5</translation>
    </message>
    <message>
        <source>лучшая игра %1</source>
        <translation>best play %1</translation>
    </message>
    <message>
        <source>Статистика…</source>
        <translation>Statistics…</translation>
    </message>
    <message>
        <source>Раздачу можно сыграть ещё раз между турами</source>
        <translation>A deal can be played again between tours</translation>
    </message>
    <message>
        <source>Верно: %1 — поражений %2 против %3</source>
        <translation>Right: %1 — %2 losses against %3</translation>
    </message>
    <message>
        <source>Лучше было взять: поражений %1 против %2</source>
        <translation>Better to take: %1 losses against %2</translation>
    </message>
    <message>
        <source>Повтор раздачи %1 не в счёт: ни ваша статистика, ни общие числа не изменились.</source>
        <translation>Deal %1 again, not counted: neither your statistics nor the shared numbers changed.</translation>
    </message>
    <message>
        <source>Повтор, не в счёт</source>
        <translation>Again, not counted</translation>
    </message>
    <message>
        <source>Перевести ход: %1</source>
        <translation>Pass: %1</translation>
    </message>
    <message>
        <source>перевести ход</source>
        <translation>pass</translation>
    </message>
    <message>
        <source>Лучше было перевести ход: поражений %1 против %2</source>
        <translation>Better to pass: %1 losses against %2</translation>
    </message>
    <message>
        <source>Лучше было перевести ход: %1 против %2</source>
        <translation>Better to pass: %1 against %2</translation>
    </message>
    <message>
        <source>нет</source>
        <comment>no win rate: no tour was played</comment>
        <translation>none</translation>
    </message>
    <message>
        <source>взять при %1, лучше перевести ход</source>
        <translation>take at %1, the pass was better</translation>
    </message>
    <message>
        <source>перевести ход при %1, лучше взять</source>
        <translation>pass at %1, the take was better</translation>
    </message>
    <message>
        <source>В главном окне %1, с идущим туром</source>
        <translation>Main window: %1, with the tour under way</translation>
    </message>
    <message>
        <source>Главное окно учтёт исход со следующим туром</source>
        <translation>Main window adds the outcome at the next tour</translation>
    </message>
    <message>
        <source>В</source>
        <comment>a jack as a card&apos;s corner shows it</comment>
        <translation>J</translation>
    </message>
    <message>
        <source>Д</source>
        <comment>a queen as a card&apos;s corner shows it</comment>
        <translation>Q</translation>
    </message>
    <message>
        <source>К</source>
        <comment>a king as a card&apos;s corner shows it</comment>
        <translation>K</translation>
    </message>
    <message>
        <source>Т</source>
        <comment>an ace as a card&apos;s corner shows it</comment>
        <translation>A</translation>
    </message>
    <message>
        <source>%1 с %2 по %3</source>
        <comment>the chart&apos;s title, its first day and its last</comment>
        <translation>%1 from %2 to %3</translation>
    </message>
    <message>
        <source>%1 (лучше)</source>
        <comment>the odds of the better move</comment>
        <translation>%1 (better)</translation>
    </message>
    <message>
        <source>журнал туров — не файл</source>
        <translation>the tour journal is not a file</translation>
    </message>
    <message>
        <source>у журнала туров нет первой строки</source>
        <translation>the tour journal has lost its first line</translation>
    </message>
    <message>
        <source>журнал туров недоступен для записи</source>
        <translation>the tour journal cannot be written</translation>
    </message>
    <message>
        <source>журнал туров занят другой копией игры</source>
        <translation>the tour journal is held by another copy of the game</translation>
    </message>
    <message>
        <source>Журнал туров: тур записан, но диск сообщил об ошибке: %1</source>
        <translation>Tour journal: the tour was written, but the disk reported an error: %1</translation>
    </message>
    <message>
        <source>Журнал туров не записан: %1; туры считаются, пока игра открыта</source>
        <translation>Tour journal not written: %1; tours are counted while the game stays open</translation>
    </message>
    <message>
        <source>Журнал туров изменён вне игры: уже учтённые туры не считаются снова</source>
        <translation>The tour journal was changed outside the game: tours already counted are not counted again</translation>
    </message>
    <message>
        <source>Журнал туров без первой строки отложен как %1, начат новый</source>
        <translation>The tour journal without its first line was set aside as %1; a new one was started</translation>
    </message>
    <message>
        <source>Статистика не сброшена: %1</source>
        <translation>Statistics not reset: %1</translation>
    </message>
    <message>
        <source>Сброс статистики будет сделан, как только это станет возможно: %1</source>
        <translation>The statistics will be reset as soon as possible: %1</translation>
    </message>
    <message>
        <source>Общая статистика обновлена</source>
        <translation>Shared statistics updated</translation>
    </message>
    <message>
        <source>%1 побед, %2 поражений</source>
        <translation>%1 wins, %2 losses</translation>
    </message>
    <message>
        <source>Перевести ход: %1 побед</source>
        <translation>Pass: %1 wins</translation>
    </message>
</context>
<context>
    <name>zufta::window::RulesWindow</name>
    <message>
        <source>Правила игры</source>
        <translation>Rules of the game</translation>
    </message>
    <message>
        <source>Вы играете в двадцать одно против компьютера колодой из 36 карт, от шестёрки до туза. В каждом туре нужно набрать больше очков, чем компьютер, но не больше 21.</source>
        <translation>You play twenty-one against the computer with a deck of 36 cards, from six to ace. In each tour you try to score more points than the computer, but no more than 21.</translation>
    </message>
    <message>
        <source>Очки карт</source>
        <translation>What the cards count</translation>
    </message>
    <message>
        <source>шестёрка, семёрка, восьмёрка, девятка и десятка: по своему числу, от 6 до 10;</source>
        <translation>six, seven, eight, nine and ten: their number, 6 to 10;</translation>
    </message>
    <message>
        <source>валет: 2, дама: 3, король: 4;</source>
        <translation>jack: 2, queen: 3, king: 4;</translation>
    </message>
    <message>
        <source>туз: всегда 11.</source>
        <translation>ace: always 11.</translation>
    </message>
    <message>
        <source>Ваш ход</source>
        <translation>Your move</translation>
    </message>
    <message>
        <source>«%1» (Ctrl+T) даёт вам карты: в первый раз две, потом по одной. При 21 очке и больше карт не дают. Когда карт достаточно, нажмите «%2» (Ctrl+C): ход перейдёт к компьютеру.</source>
        <translation>“%1” (Ctrl+T) deals you cards: two the first time, then one at a time. At 21 points or more you get no more cards. When you have enough, press “%2” (Ctrl+C) and the move passes to the computer.</translation>
    </message>
    <message>
        <source>Ход компьютера</source>
        <translation>The computer&apos;s move</translation>
    </message>
    <message>
        <source>Компьютер видит ваши очки. Он берёт не меньше двух карт и тянет дальше, пока не обгонит вас, не сравняется с вами при 18 очках и больше или не наберёт 21 и больше. Если у вас больше 21, он берёт ровно две карты.</source>
        <translation>The computer sees your points. It takes at least two cards and draws on until it is ahead of you, level with you at 18 points or more, or at 21 or more. If you have more than 21, it takes exactly two cards.</translation>
    </message>
    <message>
        <source>Кто выиграл</source>
        <translation>Who wins</translation>
    </message>
    <message>
        <source>Выигрывает тот, у кого больше очков, но не больше 21. У кого больше 21, тот проиграл. Равные очки, как и больше 21 у обоих, дают ничью.</source>
        <translation>The higher score of 21 or less wins. More than 21 loses. Equal scores, or more than 21 on both sides, are a tie.</translation>
    </message>
    <message>
        <source>Пара тузов, 22 очка на двух картах, выигрывает всегда, если только у другой стороны не такая же пара: тогда ничья.</source>
        <translation>A pair of aces, 22 points on two cards, always wins, unless the other side holds a pair of aces too: then it is a tie.</translation>
    </message>
    <message>
        <source>Опции</source>
        <translation>Options</translation>
    </message>
    <message>
        <source>«%1» (включено сначала): при 21 очке и больше ход переходит к компьютеру сам.</source>
        <translation>“%1” (on at first): at 21 points or more the move passes to the computer by itself.</translation>
    </message>
    <message>
        <source>«%1» (выключено сначала): через секунду после конца тура сам начинается следующий.</source>
        <translation>“%1” (off at first): a second after a tour ends, the next one starts by itself.</translation>
    </message>
    <message>
        <source>«%1» (включено сначала): исход тура показывается в окне сообщения.</source>
        <translation>“%1” (on at first): the outcome of a tour is shown in a message.</translation>
    </message>
    <message>
        <source>«%1» (Ctrl+N) начинает новый тур. Игра считает сыгранные туры и победы каждой стороны и хранит их между запусками.</source>
        <translation>“%1” (Ctrl+N) starts a new tour. The game counts the tours played and the wins of each side, and keeps them from one run to the next.</translation>
    </message>
</context>
<context>
    <name>zufta::window::StatisticsKeeper</name>
    <message>
        <source>нет журнала туров</source>
        <translation>there is no tour journal</translation>
    </message>
</context>
</TS>
