// choices: 0
Aqui é Ward. Está me ouvindo? #voice:radio
Alto e claro, chefe. #Reply
A ala leste está às escuras e as portas estão emperradas.
Três técnicos ainda estão lá dentro. Pararam de responder há uma hora.
* [Vou encontrá-los.]
  Vou encontrá-los. Mantenha a linha aberta. #Reply #Reply.1
  Ótimo. Vá pela escada, o elevador está parado.
* [O que aconteceu aqui?]
  O que aconteceu aqui? #Reply #Reply.2
  Um incêndio na sala dos servidores. Depois a luz acabou.
* [Mande outra pessoa.]
  Mande outra pessoa. #Reply #Reply.3
  Não há mais ninguém. Tem que ser você.
- Cuidado com a fumaça perto das portas. #voice:beep
Estou indo. #Reply
-> END
